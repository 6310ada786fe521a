/*
 * Checks that option widgets, stored preferences and live engine settings stay in agreement. A
 * test stores a preference or quality level, builds the options screen inactive, then opens it so
 * that activation fills the toggles and sliders. It then calls the handlers directly and looks for
 * the effect in Prefs, the shared settings, the camera, the audio listener and a count of change
 * announcements. Whatever the screen should read has to be set before it opens. The later tests do
 * the same for standalone buttons, where the image colour shows the current choice.
 */
#include <gtest/gtest.h>

#include "frontend/VX_QualitySettingsApplier.h"
#include "frontend/VX_UIController_Type.h"
#include "frontend/VX_UIGraphicsButton.h"
#include "frontend/VX_UIOptionsManager.h"
#include "platform/audio/AudioListener.h"
#include "platform/core/GameObject.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/Camera.h"
#include "platform/render/QualitySettings.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"
#include "support/EngineFixture.h"
#include "vehicle/DRV_PrefsX.h"
#include "vehicle/DRV_Settings.h"

using MC = DRV_Settings::MobileController;

namespace {

class Options : public zxtest::EngineFixture {
protected:
    VX_UIOptionsManager* om = nullptr;
    pf::Camera* cam = nullptr;
    pf::GameObject* screen = nullptr;
    // Counts OnOptionsChanged calls. The tests expect one for an accepted choice, and none for
    // opening the screen or for switching a toggle off.
    int announced = 0;
    // A copy by value of the shared settings object, so TearDown can put back whichever fields a
    // test changed.
    DRV_Settings saved;
    int savedLevel = 0;

    void SetUp() override {
        EngineFixture::SetUp();
        saved = *DRV_Settings::Instance();
        savedLevel = pf::QualitySettings::GetQualityLevel();
        DRV_Settings::Instance()->mobileControllerEnabled = true;
        VX_UIOptionsManager::OnOptionsChanged.Add(this, [this] { ++announced; });
    }
    void TearDown() override {
        // The event is static and the listener captures this, so it must go before the fixture is
        // destroyed. Remove finds it by the same key that Add was given.
        VX_UIOptionsManager::OnOptionsChanged.Remove(this);
        // The base teardown runs before the values are restored, so nothing it does can overwrite
        // them.
        EngineFixture::TearDown();
        *DRV_Settings::Instance() = saved;
        pf::QualitySettings::SetQualityLevel(savedLevel);
        pf::AudioListener::volume = 1.0f;
    }

    // The name matters: the controller type test looks its toggles up again with Find.
    static pf::Toggle* ToggleNamed(pf::GameObject* parent, const char* name) {
        pf::GameObject* go = parent->CreateChild(name);
        go->AddComponent<pf::RectTransform>();
        return go->AddComponent<pf::Toggle>();
    }
    static pf::Slider* SliderNamed(pf::GameObject* parent, const char* name, float lo, float hi) {
        pf::GameObject* go = parent->CreateChild(name);
        go->AddComponent<pf::RectTransform>();
        auto* s = go->AddComponent<pf::Slider>();
        s->minValue = lo;
        s->maxValue = hi;
        return s;
    }
    // The options screen, inactive until `Open`, beside the race's camera and applier.
    void Build() {
        LoadScene([&](pf::Scene& s) {
            cam = s.CreateObject("Main Camera")->AddComponent<pf::Camera>();
            s.CreateObject("Applier")->AddComponent<VX_QualitySettingsApplier>();
            screen = s.CreateObject("Options");
            // The screen is inactive before the manager is added, so the manager's enabling code
            // waits until its toggles and sliders are assigned. Open then triggers it with
            // everything in place.
            screen->SetActive(false);
            om = screen->AddComponent<VX_UIOptionsManager>();
            om->touch = ToggleNamed(screen, "Touchscreen");
            om->tilt = ToggleNamed(screen, "Accelerometer");
            om->joystick = ToggleNamed(screen, "Joystick");
            om->low = ToggleNamed(screen, "Low");
            om->med = ToggleNamed(screen, "Medium");
            om->high = ToggleNamed(screen, "High");
            om->super = ToggleNamed(screen, "Super");
            om->antiAliasing = ToggleNamed(screen, "AA");
            om->shadows = ToggleNamed(screen, "Shadows");
            om->drawDistance = SliderNamed(screen, "DrawDistance", 100, 1000);
            om->masterVolume = SliderNamed(screen, "Master", 0, 1);
            om->musicVolume = SliderNamed(screen, "Music", 0, 1);
        });
        // One frame lets the applier start, so the camera has its draw distance before the screen
        // is opened.
        StepFrames(1);
    }
    void Open() { screen->SetActive(true); }
    bool On(const pf::Ref<pf::Toggle>& t) const { return t->isOn(); }
};

TEST_F(Options, NothingStoredShowsTheDefaults) {
    Build();
    Open();
    EXPECT_FLOAT_EQ(om->masterVolume->value(), 1.0f);
    EXPECT_FLOAT_EQ(om->musicVolume->value(), 0.35f);
    EXPECT_FLOAT_EQ(om->drawDistance->value(), 300.0f);
    EXPECT_TRUE(On(om->antiAliasing));
    EXPECT_FALSE(On(om->shadows));
    EXPECT_TRUE(On(om->touch));
    EXPECT_FALSE(On(om->tilt));
    EXPECT_FALSE(On(om->joystick));
    EXPECT_FLOAT_EQ(cam->farClipPlane, 300.0f); // the applier at start
    // Filling the widgets on opening must not pass through the change handlers, or the screen
    // would announce changes nobody made.
    EXPECT_EQ(announced, 0);
}

TEST_F(Options, DrawDistanceIsStoredWholeAppliedAndAnnouncedOnce) {
    Build();
    Open();
    // Moving the slider without notifying leaves the explicit call below as the one handler run,
    // which is why exactly one announcement is expected.
    om->drawDistance->SetValueWithoutNotify(512.7f);
    om->SetDrawDistance(om->drawDistance.Get());
    // 512.7 is cut to 512, not rounded to 513, and the camera receives that whole number rather
    // than the slider's own value.
    EXPECT_EQ(pf::Prefs::GetInt("DrawDistance"), 512);
    EXPECT_FLOAT_EQ(cam->farClipPlane, 512.0f);
    EXPECT_EQ(announced, 1);

    om->masterVolume->SetValueWithoutNotify(0.25f);
    om->SetMasterVolume(om->masterVolume.Get());
    EXPECT_FLOAT_EQ(pf::AudioListener::volume, 0.25f);
}

TEST_F(Options, StoredSteeringWheelLeavesTheControlTogglesAsTheyAre) {
    pf::Prefs::SetInt("ControllerType", 2);
    Build();
    // Stored type 2 has no toggle on this screen. Tilt is switched on beforehand so that untouched
    // toggles can be told from reset ones: falling back to the default would turn touch on and
    // tilt off.
    om->tilt->SetIsOnWithoutNotify(true);
    Open();
    EXPECT_FALSE(On(om->touch));
    EXPECT_TRUE(On(om->tilt));
    EXPECT_FALSE(On(om->joystick));
}

TEST_F(Options, ControlTypeTogglesStoreAndSwitchTheTouchControls) {
    struct Case {
        const char* name;
        int stored;
        MC type;
        bool touch, tilt, joystick;
    };
    // The stored numbers skip 2, the steering wheel. Touchscreen comes last so that its 0 has to
    // replace the joystick's 3 and cannot be mistaken for a value that was there from the start.
    const Case cases[] = {
        {"Accelerometer", 1, MC::Gyro, false, true, false},
        {"Joystick", 3, MC::Joystick, false, false, true},
        {"Touchscreen", 0, MC::TouchScreen, true, false, false},
    };
    Build();
    Open();
    // With nothing stored, Open has switched touch on. Clearing it lets the loop start with all
    // three toggles off.
    om->touch->SetIsOnWithoutNotify(false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        announced = 0;
        pf::Toggle* t = screen->Find(c.name)->GetComponent<pf::Toggle>();
        // The toggle is off at this point, so the call counts as a choice: it turns this one on
        // and the others off, stores the number, switches the live controller and announces once.
        om->SetControllerType(t);
        EXPECT_EQ(pf::Prefs::GetInt("ControllerType", -1), c.stored);
        EXPECT_EQ(DRV_Settings::Instance()->mobileController, c.type);
        EXPECT_EQ(On(om->touch), c.touch);
        EXPECT_EQ(On(om->tilt), c.tilt);
        EXPECT_EQ(On(om->joystick), c.joystick);
        EXPECT_EQ(announced, 1);
        om->SetControllerType(t); // now on: only switches off
        EXPECT_FALSE(t->isOn());
        // Switching off keeps the stored type and announces nothing, so a choice can stand with no
        // toggle lit. It also leaves all three toggles off for the next case.
        EXPECT_EQ(pf::Prefs::GetInt("ControllerType", -1), c.stored);
        EXPECT_EQ(announced, 1);
    }
}

TEST_F(Options, QualityTogglesFollowTheLevelAndAnAlreadyOnToggleOnlySwitchesOff) {
    // The level is set before the screen opens because the toggles are filled from it then. Level
    // 3 belongs to super and level 2 to high.
    pf::QualitySettings::SetQualityLevel(3);
    Build();
    Open();
    EXPECT_TRUE(On(om->super));
    EXPECT_FALSE(On(om->low) || On(om->med) || On(om->high));

    // Super is already on, so this call clears the toggle but must leave the level at 3 and stay
    // silent.
    om->SetQuality(om->super.Get());
    EXPECT_FALSE(On(om->super));
    EXPECT_EQ(pf::QualitySettings::GetQualityLevel(), 3);
    EXPECT_EQ(announced, 0);

    // High is off, so the same handler now takes the call as a choice and sets level 2.
    om->SetQuality(om->high.Get());
    EXPECT_EQ(pf::QualitySettings::GetQualityLevel(), 2);
    EXPECT_TRUE(On(om->high));
    EXPECT_EQ(announced, 1);
}

// The two-button chooser and the three quality buttons, each with its own colour.
class ChooserButtons : public Options {
protected:
    // The image gets its colour before T is added, because T has to return to that colour whenever
    // it is not highlighted.
    template <class T> static T* ButtonWith(pf::GameObject* parent, const char* name, pf::Color own) {
        pf::GameObject* go = parent->CreateChild(name);
        go->AddComponent<pf::RectTransform>();
        go->AddComponent<pf::Image>()->color = own;
        go->AddComponent<pf::Button>();
        return go->AddComponent<T>();
    }
    static pf::Color ColorOf(const pf::Component* c) { return c->GetComponent<pf::Image>()->color; }
};

TEST_F(ChooserButtons, FirstStartStoresTouchAndTheAccelerometerButtonSwapsTheHighlight) {
    const pf::Color grey{0.3f, 0.3f, 0.3f, 1.0f};
    VX_UIController_Type *keypad = nullptr, *accel = nullptr;
    LoadScene([&](pf::Scene& s) {
        pf::GameObject* panel = s.CreateObject("Panel");
        keypad = ButtonWith<VX_UIController_Type>(panel, "Keypad", grey);
        accel = ButtonWith<VX_UIController_Type>(panel, "Tilt", grey);
        // The keypad button keeps its default type, which the checks below expect to match the
        // stored 0.
        accel->_controllerType = VX_UIController_Type::controllerType::accelerometer;
    });
    StepFrames(1);
    EXPECT_TRUE(pf::Prefs::HasKey("ControllerType"));
    // The fallback of -1 keeps a missing key from passing as the stored 0 for touch.
    EXPECT_EQ(pf::Prefs::GetInt("ControllerType", -1), 0);
    EXPECT_EQ(ColorOf(keypad), VX_UIController_Type::kHighlight);
    EXPECT_EQ(ColorOf(accel), grey);

    // No frame is stepped after this click, so the click alone must light this button and also
    // give the keypad its grey back.
    accel->OnClick();
    EXPECT_EQ(pf::Prefs::GetInt("ControllerType", -1), 1);
    EXPECT_EQ(DRV_Settings::Instance()->mobileController, MC::Gyro);
    EXPECT_EQ(ColorOf(keypad), grey);
    EXPECT_EQ(ColorOf(accel), VX_UIController_Type::kHighlight);
}

TEST_F(ChooserButtons, QualityButtonOfTheCurrentLevelIsHighlightedAndUltraHighlightsNone) {
    const pf::Color grey{0.3f, 0.3f, 0.3f, 1.0f};
    VX_UIGraphicsButton* buttons[3] = {};
    LoadScene([&](pf::Scene& s) {
        pf::GameObject* panel = s.CreateObject("Panel");
        for (int i = 0; i < 3; ++i) {
            // All three buttons share one name, so the test tells them apart by pointer. The loop
            // index becomes the level, 0 to 2.
            buttons[i] = ButtonWith<VX_UIGraphicsButton>(panel, "Level", grey);
            buttons[i]->_graphicsLevel = VX_UIGraphicsButton::graphicsLevel(i);
        }
    });
    // The click comes before the first stepped frame, so the highlight checked after that frame
    // must follow the level just chosen.
    buttons[1]->OnClick();
    StepFrames(1);
    EXPECT_EQ(pf::QualitySettings::GetQualityLevel(), 1);
    EXPECT_EQ(ColorOf(buttons[0]), grey);
    EXPECT_EQ(ColorOf(buttons[1]), VX_UIGraphicsButton::kHighlight);
    // The level changes here without a click, and one frame must be enough for the buttons to
    // notice. Level 3 has no button among 0 to 2, so the middle one loses its highlight and none
    // gains it.
    pf::QualitySettings::SetQualityLevel(3);
    StepFrames(1);
    for (auto* b : buttons)
        EXPECT_EQ(ColorOf(b), grey);
}

} // namespace
