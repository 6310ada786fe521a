#pragma once
#include "platform/core/Component.h"

/// Shows its object's drawing only while the controls it is about drive the car: the tutorial's
/// rings round the on-screen buttons while the thumbs drive, the keys and pad buttons beside its
/// texts while the keyboard or a pad does (a desktop without touch never sees the on-screen
/// buttons the rings point at). It fades the object rather than hiding it, so whoever shows and
/// hides the object keeps doing so.
class XControlsHint final : public pf::Component {
    PF_COMPONENT(XControlsHint)
public:
    /// True: shown for the on-screen controls; false: for the keyboard and pads.
    bool forTouch = true;

    /// Whether it shows now.
    bool Showing() const;

    void OnEnable() override { Apply(); }
    void Update() override { Apply(); }
    void Reflect(pf::Reflector& r) override;

private:
    void Apply();
};
