#pragma once
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"

namespace pf {
class Slider;
class Toggle;
} // namespace pf

/// The options screen: quality level, control type, volumes, draw distance and effect switches.
/// Fills its widgets from the stored settings each time it is shown, stores every change and
/// announces it with `OnOptionsChanged` (after the value is stored, so listeners read it).
class VX_UIOptionsManager final : public pf::Component {
    PF_COMPONENT(VX_UIOptionsManager)
public:
    /// Raised after every stored change (and by `OnUpdate`).
    static pf::Event<> OnOptionsChanged;

    // Widgets, set per screen. Toggles are told apart by their object's name:
    // "Touchscreen", "Accelerometer", "SteeringWheel", "Joystick"; "Low", "Medium", "High", "Super".
    pf::Ref<pf::Toggle> touch;
    pf::Ref<pf::Toggle> tilt;
    pf::Ref<pf::Toggle> joystick;
    pf::Ref<pf::Toggle> low;
    pf::Ref<pf::Toggle> med;
    pf::Ref<pf::Toggle> high;
    pf::Ref<pf::Toggle> super;
    pf::Ref<pf::Toggle> antiAliasing; ///< optional
    pf::Ref<pf::Toggle> shadows;      ///< optional
    pf::Ref<pf::Slider> drawDistance; ///< optional; world units
    pf::Ref<pf::Slider> masterVolume;
    pf::Ref<pf::Slider> musicVolume;

    /// The scene's options screen, found on first request and kept; nullptr when there is none.
    static VX_UIOptionsManager* Instance();

    /// A press on a control-type toggle. A toggle that is already on only switches off.
    void SetControllerType(pf::Toggle* toggle);
    /// A press on a quality toggle. A toggle that is already on only switches off.
    void SetQuality(pf::Toggle* toggle);
    void SetMasterVolume(pf::Slider* slider);
    void SetMusicVolume(pf::Slider* slider);
    /// Stores the value truncated toward zero.
    void SetDrawDistance(pf::Slider* slider);
    void SetAntiAliasing(pf::Toggle* toggle);
    void SetShadows(pf::Toggle* toggle);
    void SetLensFlare(pf::Toggle* toggle);
    void SetBloom(pf::Toggle* toggle);
    void SetMotionBlur(pf::Toggle* toggle);
    void SetAO(pf::Toggle* toggle);
    void SetRTReflections(pf::Toggle* toggle);
    void SetSSR(pf::Toggle* toggle);
    /// Only announces a change.
    void OnUpdate();
    /// Asks the platform to quit.
    void QuitGame();

    void OnEnable() override;
    bool Call(std::string_view operation) override;
    void Reflect(pf::Reflector& r) override;

private:
    void StoreSwitch(const char* key, pf::Toggle* toggle);
    static void Announce();
    static inline pf::Ref<VX_UIOptionsManager> _instance;
};
