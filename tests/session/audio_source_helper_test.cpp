/*
 * Checks how sounds are attached to a game object: every new source becomes a child of one "All
 * Audio Sources" holder directly under its owner, set up from the values in the call. The fixture
 * loads a scene with one car that is turned and away from the origin, so a source left at the
 * world origin or with its own rotation would be noticed. Sources are made through both
 * VX_CreateAudioSource and DRV_Core, which are expected to follow the same rules. The one-shot
 * test needs engine time to pass, so it steps frames between its checks.
 */
#include <gtest/gtest.h>

#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "session/VX_CreateAudioSource.h"
#include "support/EngineFixture.h"
#include "vehicle/DRV_Core.h"

namespace {

// With 1000 samples per second, the sample count equals the length in milliseconds: Clip(0.5f)
// holds 500 zero samples and lasts half a second.
pf::AudioClipPtr Clip(float seconds) {
    auto c = std::make_shared<pf::AudioClip>();
    c->name = "Beep";
    c->sampleRate = 1000;
    c->samples.assign(size_t(seconds * 1000.0f), int16_t(0));
    return c;
}

class AudioSourceHelperTest : public zxtest::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        LoadScene([this](pf::Scene& s) {
            car = s.CreateObject("Car");
            car->SetPosition({3, 1, 40});
            car->SetRotation(pf::Quaternion::Euler({0, 90, 0}));
        });
    }
    // Looks at direct children only, adding 1 for each matching name. A holder below a child, such
    // as the trailer's, is therefore not counted for the car.
    size_t HoldersUnder(pf::GameObject* go) const {
        size_t n = 0;
        for (size_t i = 0; i < go->childCount(); ++i)
            n += go->GetChild(i)->name == "All Audio Sources";
        return n;
    }
    pf::GameObject* car = nullptr;
};

TEST_F(AudioSourceHelperTest, MakesOneHolderAndPlacesSourcesAtTheOwner) {
    // The last three flags are loop, play at once and destroy when done, so the horn loops but
    // waits silently until something starts it.
    auto* horn = VX_CreateAudioSource::NewAudioSource(car, "Horn", 10, 100, 1, Clip(1), true, false, false);
    auto* engine =
        VX_CreateAudioSource::NewAudioSource(car, "Engine Sound", 2, 5, 0.7f, Clip(1), true, true, false);
    ASSERT_NE(horn, nullptr);
    ASSERT_NE(engine, nullptr);
    EXPECT_EQ(HoldersUnder(car), 1u);
    pf::GameObject* holder = car->Find("All Audio Sources");
    EXPECT_EQ(holder->localPosition(), pf::Vector3::Zero());
    EXPECT_EQ(horn->gameObject()->parent(), holder);
    EXPECT_EQ(engine->gameObject()->parent(), holder);
    EXPECT_EQ(horn->gameObject()->name, "Horn");
    EXPECT_NEAR((horn->gameObject()->position() - car->position()).Magnitude(), 0.0f, 1e-4f);
    EXPECT_NEAR((horn->gameObject()->forward() - car->forward()).Magnitude(), 0.0f, 1e-4f);

    EXPECT_FLOAT_EQ(horn->minDistance, 10);
    EXPECT_FLOAT_EQ(horn->maxDistance, 100);
    EXPECT_TRUE(horn->loop);
    EXPECT_FLOAT_EQ(horn->dopplerLevel, 0.5f);
    EXPECT_FALSE(horn->playOnAwake);
    EXPECT_FALSE(horn->isPlaying());
    EXPECT_TRUE(engine->playOnAwake);
    EXPECT_TRUE(engine->isPlaying());
    EXPECT_FLOAT_EQ(engine->volume, 0.7f);

    // A holder deeper down is not the owner's own: a new one is made beside it.
    pf::GameObject* trailer = car->CreateChild("Trailer");
    DRV_Core::NewAudioSource(trailer, "Hitch", 1, 10, 1, Clip(1), false, false, false);
    EXPECT_EQ(HoldersUnder(car), 1u);
    EXPECT_EQ(HoldersUnder(trailer), 1u);
}

TEST_F(AudioSourceHelperTest, APreparedHolderIsTheOneLaterSoundsGoInto) {
    EXPECT_EQ(VX_CreateAudioSource::PrepareSourcesHolder(nullptr), nullptr);
    pf::GameObject* holder = VX_CreateAudioSource::PrepareSourcesHolder(car);
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->parent(), car);
    EXPECT_EQ(holder->localPosition(), pf::Vector3::Zero());
    // Preparing twice hands back the same holder, so callers need not check whether one exists.
    EXPECT_EQ(VX_CreateAudioSource::PrepareSourcesHolder(car), holder);
    auto* s = VX_CreateAudioSource::NewAudioSource(car, "Pop", 0, 0, 1, Clip(1), false, true, true);
    EXPECT_EQ(s->gameObject()->parent(), holder);
    EXPECT_EQ(HoldersUnder(car), 1u);
}

TEST_F(AudioSourceHelperTest, SpatialBlendIsZeroOnlyWhenBothDistancesAreZero) {
    struct Case {
        // One nonzero distance is enough for a fully spatial sound: 0 / 5 and 2 / 0 both give a
        // blend of 1.
        float minDistance, maxDistance, blend;
    } cases[] = {{0, 0, 0}, {0, 5, 1}, {2, 0, 1}, {2, 5, 1}};
    for (const Case& c : cases) {
        auto* s = VX_CreateAudioSource::NewAudioSource(car, "S", c.minDistance, c.maxDistance, 1, Clip(1),
                                                       false, false, false);
        EXPECT_FLOAT_EQ(s->spatialBlend, c.blend) << c.minDistance << " / " << c.maxDistance;
    }
}

TEST_F(AudioSourceHelperTest, OneShotIsDestroyedAfterItsClipOrAtOnceWithout) {
    pf::GameObject* go =
        VX_CreateAudioSource::NewAudioSource(car, "Click", 0, 0, 1, Clip(0.5f), false, true, true)
            ->gameObject();
    pf::GameObject* silent =
        DRV_Core::NewAudioSource(car, "Nothing", 0, 0, 1, nullptr, false, true, true)->gameObject();
    // The ids are read while both objects still exist. Afterwards the raw pointers may dangle,
    // whereas resolving an id gives null for a destroyed object.
    auto goId = go->Id(), silentId = silent->Id();
    StepFrames(1);
    EXPECT_EQ(pf::Object::Resolve(silentId), nullptr);
    EXPECT_NE(pf::Object::Resolve(goId), nullptr);
    // The clip lasts 0.5 s: after one frame and 0.4 s the object must still be there, and a
    // further 0.15 s takes it past the end.
    StepSeconds(0.4);
    EXPECT_NE(pf::Object::Resolve(goId), nullptr);
    StepSeconds(0.15);
    EXPECT_EQ(pf::Object::Resolve(goId), nullptr);
    EXPECT_NE(car->Find("All Audio Sources"), nullptr) << "the holder stays for the next sound";
}

TEST_F(AudioSourceHelperTest, MixerFormRoutesAndNullOwnerIsRefused) {
    auto* s = VX_CreateAudioSource::NewAudioSource(pf::AudioMixer::Music(), car, "Music", 0, 0, 0.35f,
                                                   Clip(1), true, true, false);
    EXPECT_EQ(s->outputAudioMixerGroup, pf::AudioMixer::Music());
    // The capture starts after the successful call, so the single entry counted below belongs to
    // the null owner.
    pf::LogCapture log;
    EXPECT_EQ(VX_CreateAudioSource::NewAudioSource(nullptr, "Lost", 0, 0, 1, Clip(1), false, true, false),
              nullptr);
    EXPECT_EQ(log.Entries().size(), 1u);
}

} // namespace
