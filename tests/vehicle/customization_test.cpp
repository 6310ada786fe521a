/*
 * Spawns the registered test car and checks how DRV_Customization carries suspension, camber and
 * colours between the car and the preferences, and how it swaps wheel models. Stored keys begin
 * with the name of the car object, which SetUp keeps for the tests. Wheel values are stored per
 * axle, with the left wheel as the source for both sides. The tests compare snapshots of all four
 * wheels and the two colours, taken before and after a load.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "content/TestCar.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Templates.h"
#include "platform/physics/WheelCollider.h"
#include "platform/prefs/Prefs.h"
#include "support/EngineFixture.h"
#include "vehicle/DRV.h"
#include "vehicle/DRV_CarControllerV3.h"
#include "vehicle/DRV_Customization.h"
#include "vehicle/DRV_PrefsX.h"
#include "vehicle/DRV_WheelCollider.h"

using pf::Vector3;

namespace {

class Customization : public zxtest::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        zx::RegisterTestCar();
        // The car needs an active scene to be spawned into, and its template must be registered
        // before it can be found.
        LoadScene([](pf::Scene&) {});
        auto* prefab = pf::TemplateLibrary::Find(zx::kTestCarTemplate)->GetComponent<DRV_CarControllerV3>();
        car = DRV::SpawnDRV(prefab, {}, pf::Quaternion::Identity(), false, false, false);
        ASSERT_NE(car, nullptr);
        key = car->gameObject()->name;
    }
    // Reaches the physics wheel behind a vehicle wheel. Suspension distance, spring and damper
    // live there, while camber is on the vehicle wheel itself.
    pf::WheelCollider& Physics(const pf::Ref<DRV_WheelCollider>& w) { return *w->wheelCollider(); }

    // Everything LoadStats may touch, for before/after comparisons.
    struct Snapshot {
        // Index 0 is front left, 1 front right, 2 rear left and 3 rear right, in the order in
        // which Take fills them.
        float camber[4], distance[4], spring[4], damper[4];
        pf::Color smoke, lights;
        // The comparison is exact on purpose: a load that should change nothing must leave the
        // very same numbers.
        bool operator==(const Snapshot& o) const {
            for (int i = 0; i < 4; ++i)
                if (camber[i] != o.camber[i] || distance[i] != o.distance[i] || spring[i] != o.spring[i] ||
                    damper[i] != o.damper[i])
                    return false;
            return smoke == o.smoke && lights == o.lights;
        }
    };
    Snapshot Take() {
        Snapshot s{};
        const pf::Ref<DRV_WheelCollider>* w[] = {&car->FrontLeftWheelCollider, &car->FrontRightWheelCollider,
                                                 &car->RearLeftWheelCollider, &car->RearRightWheelCollider};
        for (int i = 0; i < 4; ++i) {
            s.camber[i] = (*w[i])->camber;
            s.distance[i] = Physics(*w[i]).suspensionDistance;
            s.spring[i] = Physics(*w[i]).suspensionSpring.spring;
            s.damper[i] = Physics(*w[i]).suspensionSpring.damper;
        }
        s.smoke = car->wheelSmokeColor;
        s.lights = car->headLightsColor;
        return s;
    }

    DRV_CarControllerV3* car = nullptr;
    std::string key;
};

TEST_F(Customization, LoadStatsWithoutStoredKeysChangesNothing) {
    car->FrontLeftWheelCollider->camber = 1.5f; // a car whose wheels differ: defaults are per axle
    Snapshot before = Take();
    DRV_Customization::LoadStats(car);
    Snapshot after = Take();
    EXPECT_FLOAT_EQ(after.camber[0], 1.5f);
    EXPECT_FLOAT_EQ(after.camber[1], 1.5f) << "the front axle follows the front-left wheel";
    // Undoes the one expected difference, the front right camber, so that the full comparison
    // covers all the rest.
    after.camber[1] = before.camber[1];
    EXPECT_TRUE(after == before);
}

TEST_F(Customization, LoadStatsAppliesStoredKeysPerAxle) {
    // Front and rear get different values throughout, so a key applied to the wrong axle would
    // show.
    pf::Prefs::SetFloat(key + "_FrontCamber", 3.0f);
    pf::Prefs::SetFloat(key + "_RearCamber", -2.0f);
    pf::Prefs::SetFloat(key + "_FrontSuspensionsDistance", 0.0f);
    pf::Prefs::SetFloat(key + "_RearSuspensionsDistance", 0.3f);
    pf::Prefs::SetFloat(key + "_FrontSuspensionsSpring", 40000.0f);
    pf::Prefs::SetFloat(key + "_RearSuspensionsSpring", 30000.0f);
    pf::Prefs::SetFloat(key + "_FrontSuspensionsDamper", 5000.0f);
    pf::Prefs::SetFloat(key + "_RearSuspensionsDamper", 2500.0f);
    DRV_PrefsX::SetColor(key + "_WheelsSmokeColor", {1, 0, 0, 1});
    DRV_PrefsX::SetColor(key + "_HeadlightsColor", {0.2f, 0.4f, 1, 1});
    DRV_Customization::LoadStats(car);
    Snapshot s = Take();
    for (int i : {0, 1}) {
        EXPECT_FLOAT_EQ(s.camber[i], 3.0f);
        EXPECT_FLOAT_EQ(s.distance[i], 0.05f) << "0 or below becomes 0.05";
        EXPECT_FLOAT_EQ(s.spring[i], 40000.0f);
        EXPECT_FLOAT_EQ(s.damper[i], 5000.0f);
    }
    for (int i : {2, 3}) {
        EXPECT_FLOAT_EQ(s.camber[i], -2.0f);
        EXPECT_FLOAT_EQ(s.distance[i], 0.3f);
        EXPECT_FLOAT_EQ(s.spring[i], 30000.0f);
        EXPECT_FLOAT_EQ(s.damper[i], 2500.0f);
    }
    EXPECT_EQ(s.smoke, (pf::Color{1, 0, 0, 1}));
    EXPECT_EQ(s.lights, (pf::Color{0.2f, 0.4f, 1, 1}));
}

// A finite but absurd stored value never reaches the physics wheels: the car keeps its own.
TEST_F(Customization, AbsurdStoredStatsAreIgnoredWithALogLine) {
    const struct {
        // Each row breaks one limit on its own. A negative spring or damper is rejected outright,
        // unlike a suspension distance of 0, which is raised to 0.05.
        const char* suffix;
        float value;
    } cases[] = {
        {"_FrontSuspensionsSpring", 3.0e38f},   {"_RearSuspensionsSpring", -1.0f},
        {"_FrontSuspensionsDamper", 1.0e30f},   {"_RearSuspensionsDamper", -5.0f},
        {"_FrontSuspensionsDistance", 1.0e20f}, {"_RearCamber", 1.0e9f},
    };
    const Snapshot before = Take();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.suffix);
        // Clears the key of the previous row, so the log line and the unchanged car are due to
        // this row alone.
        pf::Prefs::DeleteAll();
        pf::Prefs::SetFloat(key + c.suffix, c.value);
        pf::LogCapture capture;
        DRV_Customization::LoadStats(car);
        EXPECT_TRUE(capture.Contains(key + c.suffix)) << "the log names the key";
        EXPECT_TRUE(Take() == before);
    }
}

TEST_F(Customization, StoredStatsRoundTripAndAMissingCarIsLogged) {
    car->RearLeftWheelCollider->camber = -1.0f;
    car->headLightsColor = {1, 1, 0, 1};
    DRV_Customization::SaveStats(car);
    // Both values are changed after saving, so the load has something to restore. The camber is
    // then read from the rear right wheel although only the rear left was set, since the axle
    // shares one stored value.
    car->RearLeftWheelCollider->camber = 0.0f;
    car->headLightsColor = pf::Color::White();
    DRV_Customization::LoadStats(car);
    EXPECT_FLOAT_EQ(car->RearRightWheelCollider->camber, -1.0f);
    EXPECT_EQ(car->headLightsColor, (pf::Color{1, 1, 0, 1}));

    pf::LogCapture log;
    // A null car is accepted by all three calls: each logs the message once and returns.
    DRV_Customization::LoadStats(nullptr);
    DRV_Customization::SaveStats(nullptr);
    DRV_Customization::SetFrontCambers(nullptr, 1.0f);
    EXPECT_EQ(log.Count("Vehicle is missing!"), 3);
}

TEST_F(Customization, ChangeWheelsMirrorsRightWheelsAndPushesEveryWheelOut) {
    pf::GameObject* wheel = pf::TemplateLibrary::Create("ProbeWheel");
    // The x scale of 1 makes mirroring plain as a change of sign, and the 0.9 on y shows that the
    // wheel's own proportions are kept.
    wheel->SetLocalScale({1.0f, 0.9f, 0.9f});
    pf::GameObject* oldVisual = car->FrontRightWheelCollider->wheelModel->CreateChild("Old Rim");

    DRV_Customization::ChangeWheels(car, wheel, false);

    struct Side {
        const pf::Ref<DRV_WheelCollider>& w;
        // The fitted wheel moves 0.075 along the model's own right axis, forwards on the right
        // side and backwards on the left, so both move away from the body. Only the right wheels
        // get a negative x scale, to turn their outer face outwards.
        float sign;
    } sides[] = {{car->FrontRightWheelCollider, 1.0f},
                 {car->RearRightWheelCollider, 1.0f},
                 {car->FrontLeftWheelCollider, -1.0f},
                 {car->RearLeftWheelCollider, -1.0f}};
    for (const auto& side : sides) {
        pf::GameObject* model = side.w->wheelModel.Get();
        // What is fitted is a copy, found by the suffix in its name; the wheel passed in serves as
        // the pattern for all four.
        pf::GameObject* fitted = model->Find("ProbeWheel(Copy)");
        ASSERT_NE(fitted, nullptr) << model->name;
        Vector3 offset = fitted->position() - model->position();
        Vector3 expected = model->right() * (0.075f * side.sign);
        EXPECT_NEAR(offset.x, expected.x, 1e-4f) << model->name;
        EXPECT_NEAR(offset.z, expected.z, 1e-4f) << model->name;
        EXPECT_FLOAT_EQ(fitted->localScale().x, side.sign > 0 ? -1.0f : 1.0f) << model->name << " mirrored";
        EXPECT_FLOAT_EQ(fitted->localScale().y, 0.9f);
    }
    // The old rim is switched off, not destroyed, so its pointer can still be read here.
    EXPECT_FALSE(oldVisual->activeSelf()) << "the old visual is hidden";
}

} // namespace
