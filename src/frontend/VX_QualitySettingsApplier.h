#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

/// Applies the stored draw distance and volumes to the running scene: at start and after every
/// change the options screen announces.
class VX_QualitySettingsApplier final : public pf::Component {
    PF_COMPONENT(VX_QualitySettingsApplier)
public:
    /// The scene's applier, found on first request and kept; nullptr when there is none.
    static VX_QualitySettingsApplier* Instance();

    /// Main camera far clip = "DrawDistance"; listener volume = "MasterVolume"; the main menu's
    /// soundtrack volume = "MusicVolume" when the scene has a main-menu handler.
    void Check();
    void OptionsManager_OnOptionsChanged() { Check(); }

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    bool Call(std::string_view operation) override;

private:
    static inline pf::Ref<VX_QualitySettingsApplier> _instance;
};
