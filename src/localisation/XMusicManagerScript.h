#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace pf {
class GameObject;
}

/// The background-music switch. Keeps at most one of four track objects active (each plays while
/// active); the on/off setting lives under "XMusicOnOff" (0 on, anything else off; absent is on).
class XMusicManagerScript final : public pf::Component {
    PF_COMPONENT(XMusicManagerScript)
public:
    /// The setting read when the scene started; the buttons do not update it.
    int XMusicOnOff = 0;
    pf::Ref<pf::GameObject> XTrack1;
    pf::Ref<pf::GameObject> XTrack2;
    pf::Ref<pf::GameObject> XTrack3;
    pf::Ref<pf::GameObject> XTrack4;

    /// Stores 0 and starts a freshly drawn track.
    void XMusicOn();
    /// Stores 1 and silences every track.
    void XMusicOff();

    void Start() override;
    bool Call(std::string_view operation) override;
    void Reflect(pf::Reflector& r) override;

private:
    void SilenceAll();
    void PlayRandomTrack();
};
