#include <AL/al.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "content/sounds/GeneratedSounds.h"
#include "content/sounds/SoundRecipes.h"
#include "platform/app/Backends.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioModule.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/ClipPacking.h"
#include "platform/audio/PlayWhenMade.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "support/EngineFixture.h"

namespace {

pf::AudioClipPtr MakeClip(float seconds, int channels = 1, int rate = 8000) {
    auto c = std::make_shared<pf::AudioClip>();
    c->name = "Test";
    c->sampleRate = rate;
    c->channels = channels;
    c->samples.assign(size_t(seconds * float(rate)) * size_t(channels), int16_t(1000));
    return c;
}

// Sources on the audio module the headless app uses; frames of 1/50 s so times come out round.
class AudioSourceTest : public zxtest::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        pf::AudioListener::volume = 1.0f;
        pf::AudioListener::pause = false;
        pf::AudioMixer::Reset();
        audio = static_cast<pf::AudioModule*>(engine->AddModule(pf::CreateAudioModule(true)));
        LoadScene([](pf::Scene& s) { s.CreateObject("Camera")->AddComponent<pf::AudioListener>(); });
    }
    void TearDown() override {
        pf::AudioListener::pause = false;
        EngineFixture::TearDown();
    }
    pf::AudioSource* NewSource(pf::AudioClipPtr clip, bool loop = false) {
        auto* s = scene().CreateObject("Sound")->AddComponent<pf::AudioSource>();
        s->clip = std::move(clip);
        s->loop = loop;
        return s;
    }
    void Real(double seconds) { engine->StepRealSeconds(seconds, 0.02); }

    pf::AudioModule* audio = nullptr;
};

TEST_F(AudioSourceTest, PlaysInRealTimeAndStopsAtTheEndOfTheClip) {
    auto* s = NewSource(MakeClip(1.0f));
    EXPECT_FALSE(s->isPlaying()) << "a source added without playOnAwake's clip has nothing to play";
    s->Play();
    pf::Time::SetTimeScale(0.0f); // a paused game still sounds
    Real(0.5);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_NEAR(s->time(), 0.5f, 0.03f);
    Real(0.6);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_FLOAT_EQ(s->time(), 0.0f);

    s->pitch = 2.0f;
    s->Play();
    Real(0.3);
    EXPECT_NEAR(s->time(), 0.6f, 0.05f) << "pitch plays the clip faster";
    s->Stop();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_FLOAT_EQ(s->time(), 0.0f);
}

TEST_F(AudioSourceTest, LoopWrapsAndPlayRestarts) {
    auto* s = NewSource(MakeClip(0.5f), /*loop*/ true);
    s->Play();
    Real(1.2);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_NEAR(s->time(), 0.2f, 0.03f);
    s->Play();
    EXPECT_FLOAT_EQ(s->time(), 0.0f);
    EXPECT_TRUE(s->isPlaying());
}

TEST_F(AudioSourceTest, PauseHoldsAndUnpauseResumes) {
    auto* s = NewSource(MakeClip(2.0f));
    s->Play();
    Real(0.4);
    s->Pause();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_TRUE(s->isPaused());
    Real(1.0);
    EXPECT_NEAR(s->time(), 0.4f, 0.03f);
    s->UnPause();
    Real(0.2);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_NEAR(s->time(), 0.6f, 0.03f);
}

TEST_F(AudioSourceTest, ListenerPauseHoldsAllButTheSourcesIgnoringIt) {
    auto* held = NewSource(MakeClip(3.0f));
    auto* music = NewSource(MakeClip(3.0f));
    music->ignoreListenerPause = true;
    held->Play();
    music->Play();
    Real(0.2);
    pf::AudioListener::pause = true;
    Real(1.0);
    EXPECT_NEAR(held->time(), 0.2f, 0.03f);
    EXPECT_TRUE(held->isPlaying()) << "a listener pause holds a source without stopping it";
    EXPECT_NEAR(music->time(), 1.2f, 0.03f);
    pf::AudioListener::pause = false;
    Real(0.3);
    EXPECT_NEAR(held->time(), 0.5f, 0.03f);
}

TEST_F(AudioSourceTest, PlayOnAwakeStartsOnEnableAndDisablingStops) {
    auto* s = NewSource(MakeClip(1.0f));
    s->gameObject()->SetActive(false);
    s->playOnAwake = true;
    s->gameObject()->SetActive(true);
    EXPECT_TRUE(s->isPlaying());
    Real(0.2);
    s->gameObject()->SetActive(false);
    EXPECT_FALSE(s->isPlaying());
    s->playOnAwake = false;
    s->gameObject()->SetActive(true);
    EXPECT_FALSE(s->isPlaying());

    s->clip = nullptr;
    s->Play();
    EXPECT_FALSE(s->isPlaying()) << "no clip, nothing to play";
}

TEST_F(AudioSourceTest, VolumeGoesThroughMuteMixerAndListener) {
    auto* s = NewSource(MakeClip(1.0f));
    s->volume = 0.8f;
    pf::AudioListener::volume = 0.5f;
    pf::AudioMixer::SetVolume("Master", 0.5f);
    pf::AudioMixer::SetVolume("Music", 0.5f);
    EXPECT_FLOAT_EQ(s->EffectiveVolume(), 0.8f * 0.5f * 0.5f);
    s->outputAudioMixerGroup = pf::AudioMixer::FindGroup("Music");
    EXPECT_FLOAT_EQ(s->EffectiveVolume(), 0.8f * 0.5f * 0.5f * 0.5f);
    s->ignoreListenerVolume = true;
    EXPECT_FLOAT_EQ(s->EffectiveVolume(), 0.8f * 0.5f * 0.5f);
    s->mute = true;
    EXPECT_FLOAT_EQ(s->EffectiveVolume(), 0.0f);
    EXPECT_EQ(pf::AudioMixer::FindGroup("Voices"), nullptr);
    EXPECT_FALSE(pf::AudioMixer::SetVolume("Voices", 1.0f));
}

TEST_F(AudioSourceTest, CopiesStartFromTheirOwnSettingsNotTheOriginalsState) {
    auto* s = NewSource(MakeClip(1.0f));
    s->Play();
    Real(0.3);
    pf::GameObject* copy = pf::Instantiate(*s->gameObject());
    auto* c = copy->GetComponent<pf::AudioSource>();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->clip, s->clip);
    EXPECT_TRUE(c->isPlaying()) << "playOnAwake is on by default";
    EXPECT_FLOAT_EQ(c->time(), 0.0f);
}

// Through OpenAL's null driver, the path a machine with a sound card takes.
TEST_F(AudioSourceTest, VoicesFollowSourcesOnTheDevice) {
    if (!audio->deviceOpen()) GTEST_SKIP() << "OpenAL's null driver could not be opened here";
    auto* a = NewSource(MakeClip(0.3f));
    auto* b = NewSource(MakeClip(1.0f, 2), true);
    a->spatialBlend = 1.0f;
    a->Play();
    b->Play();
    Real(0.1);
    EXPECT_EQ(audio->voicesInUse(), 2);
    Real(0.4); // a's clip ran out
    EXPECT_EQ(audio->voicesInUse(), 1);
    pf::Destroy(b->gameObject());
    Real(0.1);
    EXPECT_EQ(audio->voicesInUse(), 0);
}

// The OpenAL source now playing (the module's voices are the context's only sources).
ALuint PlayingDeviceSource() {
    for (ALuint id = 1; id < 512; ++id) {
        if (!alIsSource(id)) continue;
        ALint state = 0;
        alGetSourcei(id, AL_SOURCE_STATE, &state);
        if (state == AL_PLAYING) return id;
    }
    return 0;
}

// A voice tells its device source only what changed; one freed and taken by another sound must
// still get all of that sound's settings, not keep the last owner's.
TEST_F(AudioSourceTest, AVoiceTakenOverByAnotherSoundCarriesThatSoundsSettings) {
    if (!audio->deviceOpen()) GTEST_SKIP() << "OpenAL's null driver could not be opened here";
    auto* horn = NewSource(MakeClip(1.0f), true);
    horn->spatialBlend = 1.0f;
    horn->gameObject()->SetLocalPosition({5, 0, 0});
    horn->Play();
    Real(0.1);
    ALuint src = PlayingDeviceSource();
    ASSERT_NE(src, 0u);
    ALfloat x = 0, y = 0, z = 0;
    alGetSource3f(src, AL_POSITION, &x, &y, &z);
    EXPECT_FLOAT_EQ(x, 5.0f);
    horn->volume = 0.5f;
    Real(0.1);
    ALfloat gain = 0;
    alGetSourcef(src, AL_GAIN, &gain);
    EXPECT_FLOAT_EQ(gain, 0.5f);

    pf::Destroy(horn->gameObject());
    Real(0.1);
    auto* music = NewSource(MakeClip(1.0f), true); // non-positional, at full volume
    music->Play();
    Real(0.1);
    ASSERT_EQ(PlayingDeviceSource(), src) << "the freed voice is taken again";
    ALint relative = 0;
    alGetSourcei(src, AL_SOURCE_RELATIVE, &relative);
    alGetSource3f(src, AL_POSITION, &x, &y, &z);
    alGetSourcef(src, AL_GAIN, &gain);
    EXPECT_EQ(relative, AL_TRUE);
    EXPECT_FLOAT_EQ(x, 0.0f);
    EXPECT_FLOAT_EQ(gain, 1.0f);
}

// A placed sound is told where it is in the listener's frame (x to its right, y up, -z ahead), and
// told again only once it strays 1 % of its distance from there: a sound riding with the listener
// is not told again at all.
TEST_F(AudioSourceTest, APlacedSoundIsToldWhereItIsSeenFromTheListenerOnceItMovesAudibly) {
    if (!audio->deviceOpen()) GTEST_SKIP() << "OpenAL's null driver could not be opened here";
    pf::GameObject* camera = scene().Find("Camera");
    ASSERT_NE(camera, nullptr);
    // Turned to face +x from (10, 0, 0): its right is -z.
    camera->SetPositionAndRotation({10, 0, 0}, pf::Quaternion::Euler(0, 90, 0));
    auto* car = NewSource(MakeClip(4.0f), /*loop*/ true);
    car->spatialBlend = 1.0f;
    car->dopplerLevel = 0.0f;
    car->gameObject()->SetLocalPosition({30, 0, -5}); // 20 m ahead, 5 m to the right
    car->Play();
    Real(0.02);
    const ALuint src = PlayingDeviceSource();
    ASSERT_NE(src, 0u);
    auto told = [&] {
        ALfloat x = 0, y = 0, z = 0;
        alGetSource3f(src, AL_POSITION, &x, &y, &z);
        return pf::Vector3{x, y, z};
    };
    ALint relative = AL_FALSE;
    alGetSourcei(src, AL_SOURCE_RELATIVE, &relative);
    EXPECT_EQ(relative, AL_TRUE);
    EXPECT_NEAR(told().x, 5.0f, 1e-4f) << "the listener's right is OpenAL's +x";
    EXPECT_NEAR(told().y, 0.0f, 1e-4f);
    EXPECT_NEAR(told().z, -20.0f, 1e-4f) << "ahead is OpenAL's -z";

    struct Step {
        const char* name;
        pf::Vector3 listener, sound; // world positions
        float toldZ;                 // what OpenAL holds afterwards
    };
    const Step steps[] = {
        {"10 cm nearer at 20 m: within 1 %", {10, 0, 0}, {29.9f, 0, -5}, -20.0f},
        {"30 cm nearer: told", {10, 0, 0}, {29.7f, 0, -5}, -19.7f},
        {"both 5 m on: it rides with the listener", {15, 0, 0}, {34.7f, 0, -5}, -19.7f},
        {"the listener alone 1 m on: told", {16, 0, 0}, {34.7f, 0, -5}, -18.7f},
    };
    for (const Step& st : steps) {
        SCOPED_TRACE(st.name);
        camera->SetPosition(st.listener);
        car->gameObject()->SetLocalPosition(st.sound);
        Real(0.02);
        EXPECT_NEAR(told().z, st.toldZ, 1e-3f);
        EXPECT_NEAR(told().x, 5.0f, 1e-3f);
    }
}

// A source turned down to nothing gives its voice back while its own time runs on; heard again, it
// is told where it is now, how it moves and how loud it is, and plays from its own time. Each way
// of silencing it in turn.
TEST_F(AudioSourceTest, ASourceHeardAgainPlaysWhereItIsNowAtItsGain) {
    if (!audio->deviceOpen()) GTEST_SKIP() << "OpenAL's null driver could not be opened here";
    struct Case {
        const char* name;
        void (*silence)(pf::AudioSource&, bool);
    };
    const Case cases[] = {
        {"mute", [](pf::AudioSource& s, bool on) { s.mute = on; }},
        {"volume 0", [](pf::AudioSource& s, bool on) { s.volume = on ? 0.0f : 0.6f; }},
        {"listener volume 0",
         [](pf::AudioSource&, bool on) { pf::AudioListener::volume = on ? 0.0f : 1.0f; }},
        {"Master at 0",
         [](pf::AudioSource&, bool on) { pf::AudioMixer::SetVolume("Master", on ? 0.0f : 1.0f); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* car = NewSource(MakeClip(4.0f), /*loop*/ true);
        car->spatialBlend = 1.0f;
        car->minDistance = 2.0f;
        car->maxDistance = 5.0f;
        car->volume = 0.6f;
        car->gameObject()->SetLocalPosition({5, 0, 0});
        car->Play();
        Real(0.1);
        ASSERT_EQ(audio->voicesInUse(), 1);

        c.silence(*car, true);
        Real(0.1);
        EXPECT_EQ(audio->voicesInUse(), 0) << "a silent source holds no voice";
        EXPECT_TRUE(car->isPlaying());
        // It drives on at 10 m/s along x meanwhile, and keeps doing so once heard.
        float x = 5.0f;
        for (int i = 0; i < 20; ++i) {
            x += 0.2f;
            car->gameObject()->SetLocalPosition({x, 0, 0});
            Real(0.02);
        }
        c.silence(*car, false);
        x += 0.2f;
        car->gameObject()->SetLocalPosition({x, 0, 0});
        Real(0.02);
        ASSERT_EQ(audio->voicesInUse(), 1);
        const ALuint src = PlayingDeviceSource();
        ASSERT_NE(src, 0u) << "heard again, it plays";
        ALfloat px = 0, py = 0, pz = 0, vx = 0, vy = 0, vz = 0, gain = 0, offset = 0;
        alGetSource3f(src, AL_POSITION, &px, &py, &pz);
        alGetSource3f(src, AL_VELOCITY, &vx, &vy, &vz);
        alGetSourcef(src, AL_GAIN, &gain);
        alGetSourcef(src, AL_SEC_OFFSET, &offset);
        EXPECT_FLOAT_EQ(px, x);
        EXPECT_NEAR(vx, 10.0f, 0.2f) << "the Doppler velocity is its motion now";
        EXPECT_FLOAT_EQ(gain, 0.6f);
        EXPECT_NEAR(car->time(), 0.62f, 0.03f);
        EXPECT_GE(offset, car->time() - 0.03f) << "it goes on from its own time, not from the start";
        EXPECT_LT(offset, car->time() + 0.5f);
        pf::Destroy(car->gameObject());
        Real(0.02);
    }
}

// A looping clip's device state is not asked for each frame but kept as told: pauses of either
// kind still hold it and let it go, and a restart starts it again from the beginning.
TEST_F(AudioSourceTest, ALoopingVoiceFollowsPausesAndRestarts) {
    if (!audio->deviceOpen()) GTEST_SKIP() << "OpenAL's null driver could not be opened here";
    auto* engineSound = NewSource(MakeClip(4.0f), /*loop*/ true);
    engineSound->Play();
    Real(0.1);
    const ALuint src = PlayingDeviceSource();
    ASSERT_NE(src, 0u);
    auto state = [&] {
        ALint st = 0;
        alGetSourcei(src, AL_SOURCE_STATE, &st);
        return st;
    };
    engineSound->Pause();
    Real(0.04);
    EXPECT_EQ(state(), AL_PAUSED);
    engineSound->UnPause();
    Real(0.04);
    EXPECT_EQ(state(), AL_PLAYING);
    pf::AudioListener::pause = true;
    Real(0.04);
    EXPECT_EQ(state(), AL_PAUSED);
    pf::AudioListener::pause = false;
    Real(1.0);
    EXPECT_EQ(state(), AL_PLAYING);
    engineSound->Play();
    Real(0.02);
    EXPECT_EQ(state(), AL_PLAYING);
    ALfloat offset = 10;
    alGetSourcef(src, AL_SEC_OFFSET, &offset);
    EXPECT_LT(offset, 0.5f) << "a restart plays from the start";
}

// Music made for one scene is let go on the way into another and made again when asked for; a
// restart of the same scene keeps it, as does anyone still holding it, and small clips stay. A
// loop made on a worker and handed over is let go the same way.
TEST_F(AudioSourceTest, AnotherSceneLetsGoOfTheLastOnesMusicButARestartKeepsIt) {
    static int made = 0;
    made = 0;
    pf::AudioClips::RegisterLazy("Test Loop", [] {
        ++made;
        return *MakeClip(40.0f, 2); // 1.3 MB of samples
    });
    pf::AudioClips::RegisterLazy("Test Beep", [] {
        ++made;
        return *MakeClip(0.1f);
    });
    pf::AudioClips::RegisterLazy("Test Held", [] {
        ++made;
        return *MakeClip(40.0f, 2);
    });
    auto* music = NewSource(pf::AudioClips::Find("Test Loop"), true);
    music->Play();
    NewSource(pf::AudioClips::Find("Test Beep"))->Play();
    pf::AudioClipPtr held = pf::AudioClips::Find("Test Held");
    pf::AudioClips::RegisterLazy("Test Worker Loop", [] {
        ++made;
        return *MakeClip(40.0f, 2);
    });
    pf::AudioClips::Provide("Test Worker Loop", MakeClip(40.0f, 2));
    NewSource(pf::AudioClips::Find("Test Worker Loop"), true)->Play();
    Real(0.1);
    ASSERT_EQ(made, 3);

    engine->LoadSceneImmediate(scene().buildIndex());
    pf::AudioClips::Find("Test Loop");
    EXPECT_EQ(made, 3) << "a restart keeps the scene's music";

    LoadScene([](pf::Scene& s) { s.CreateObject("Camera")->AddComponent<pf::AudioListener>(); }, "Other");
    pf::AudioClips::Find("Test Beep");
    pf::AudioClips::Find("Test Held");
    EXPECT_EQ(made, 3) << "small and held clips stay";
    auto again = pf::AudioClips::Find("Test Loop");
    EXPECT_EQ(made, 4) << "the music was let go and is made again";
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->frames(), held->frames());
    EXPECT_NE(pf::AudioClips::Find("Test Worker Loop"), nullptr);
    EXPECT_EQ(made, 5) << "the worker's loop was let go too, and its recipe makes it again";
}

// A budget clock that moves on a millisecond each time it is read: the making reads it once per
// slice, so each slice costs a millisecond of the frame's budget.
class TickingClock final : public pf::Clock {
public:
    double NowSeconds() override {
        ++reads;
        return now += 0.001;
    }
    double now = 0.0;
    int reads = 0;
};

std::vector<int16_t> Unpacked(const pf::AudioClip& c) {
    std::vector<int16_t> out(c.frames() * size_t(c.channels));
    pf::ClipReader reader;
    if (!reader.Open(c)) return {};
    out.resize(reader.Read(out.data(), c.frames()) * size_t(c.channels));
    return out;
}

// A scene's music is made a few slices a frame, from a few frames into the scene on, never more
// than the frame's budget holds (and at least one, so it always gets made), packed likewise; the
// source starts once it is made, with the samples of the loop made whole. Another scene coming
// while it is half made drops what was made, which Find then makes whole.
TEST_F(AudioSourceTest, MusicIsMadeASliceAtATimeWithinEachFramesBudget) {
    TickingClock clock;
    pf::PlayWhenMade::SetBudgetClock(&clock);
    static int makers = 0;
    makers = 0;
    pf::AudioClips::RegisterSliced("Test Sliced Loop", [] {
        ++makers;
        return zx::sounds::MakeMusicLoop(0);
    });
    pf::AudioSource* music = NewSource(nullptr, true);
    music->playOnAwake = true;
    pf::PlayWhenMade::Attach(*music, "Test Sliced Loop");

    const int budgetSlices = int(pf::PlayWhenMade::kBudgetSeconds / 0.001 + 0.5);
    int frames = 0, busiest = 0, idleFrames = 0;
    while (!music->isPlaying() && frames < 5000) {
        clock.reads = 0;
        engine->Frame(0.02);
        ++frames;
        const int slices = std::max(0, clock.reads - 1); // one read sets the frame's deadline
        busiest = std::max(busiest, slices);
        if (slices == 0) ++idleFrames;
    }
    pf::PlayWhenMade::SetBudgetClock(nullptr);
    ASSERT_TRUE(music->isPlaying());
    EXPECT_EQ(idleFrames, pf::PlayWhenMade::kFramesBeforeMaking) << "the scene's first frames are left alone";
    EXPECT_LE(busiest, budgetSlices);
    EXPECT_GE(busiest, 1);
    EXPECT_GT(frames, 50) << "spread over many frames";
    EXPECT_EQ(makers, 1);
    ASSERT_NE(music->clip, nullptr);
    EXPECT_TRUE(music->clip->isPacked());
    const std::vector<int16_t> loop = Unpacked(*music->clip);
    EXPECT_EQ(loop, zx::GenerateSound("Music1").samples);

    // Half made when another scene comes: dropped, and made whole when found.
    pf::AudioClips::RegisterSliced("Test Sliced Loop", [] {
        ++makers;
        return zx::sounds::MakeMusicLoop(0);
    });
    EXPECT_EQ(pf::AudioClips::MakeSome("Test Sliced Loop", 0.0, clock), nullptr);
    LoadScene([](pf::Scene& s) { s.CreateObject("Camera")->AddComponent<pf::AudioListener>(); }, "Other");
    EXPECT_EQ(pf::AudioClips::FindMade("Test Sliced Loop"), nullptr);
    pf::AudioClipPtr found = pf::AudioClips::Find("Test Sliced Loop");
    EXPECT_EQ(makers, 3) << "one for the slice, one to make it whole";
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(Unpacked(*found), loop);

    // Found while half made: the rest is made then, once.
    pf::AudioClips::RegisterSliced("Test Sliced Loop", [] {
        ++makers;
        return zx::sounds::MakeMusicLoop(0);
    });
    EXPECT_EQ(pf::AudioClips::MakeSome("Test Sliced Loop", 0.0, clock), nullptr);
    found = pf::AudioClips::Find("Test Sliced Loop");
    EXPECT_EQ(makers, 4);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(Unpacked(*found), loop);

    // A name with no clip leaves the source silent, with a message.
    pf::AudioSource* none = NewSource(nullptr, true);
    pf::PlayWhenMade::Attach(*none, "Test No Such Loop");
    engine->StepFrames(pf::PlayWhenMade::kFramesBeforeMaking + 2);
    EXPECT_FALSE(none->isPlaying());
}

// A long stereo clip made in more steps than a frame's budget holds, by makers that count how many of them
// are alive: a making given up must let go of its maker, and the scratch it holds with it.
class CountedMaker final : public pf::ClipMaker {
public:
    CountedMaker() { ++alive; }
    ~CountedMaker() override { --alive; }
    bool Step() override { return ++_steps >= 20; }
    pf::AudioClip Take() override { return *MakeClip(40.0f, 2); } // 1.3 MB of samples
    static inline int alive = 0, made = 0;

private:
    int _steps = 0;
};

// The menu makes the next race's music once its own is made; the race finds it made and starts it
// at once, and the scene after the race lets it go as any other. Left half made, it is dropped
// with its scratch at the switch, and the race makes it itself.
TEST_F(AudioSourceTest, MusicMadeAheadIsPlayedAtOnceByTheNextScene) {
    TickingClock clock;
    pf::PlayWhenMade::SetBudgetClock(&clock);
    CountedMaker::alive = CountedMaker::made = 0;
    for (const char* name : {"Test Menu Loop", "Test Race Loop"})
        pf::AudioClips::RegisterSliced(name, [] {
            ++CountedMaker::made;
            return std::make_unique<CountedMaker>();
        });
    const auto menu = [this] {
        pf::AudioSource* music = NewSource(nullptr, true);
        music->playOnAwake = true;
        pf::PlayWhenMade::Attach(*music, "Test Menu Loop")->aheadClipName = "Test Race Loop";
        return music;
    };
    const auto race = [this] {
        LoadScene([](pf::Scene& s) { s.CreateObject("Camera")->AddComponent<pf::AudioListener>(); }, "Race");
        pf::AudioSource* music = NewSource(nullptr, true);
        music->playOnAwake = true;
        pf::PlayWhenMade::Attach(*music, "Test Race Loop");
        return music;
    };

    pf::AudioSource* menuMusic = menu();
    int frames = 0;
    while (!pf::AudioClips::FindMade("Test Race Loop") && frames < 1000) {
        engine->Frame(0.02);
        ++frames;
        if (!menuMusic->isPlaying()) {
            EXPECT_LE(CountedMaker::made, 1) << "the scene's own music first";
        }
    }
    ASSERT_NE(pf::AudioClips::FindMade("Test Race Loop"), nullptr);
    EXPECT_TRUE(menuMusic->isPlaying());
    EXPECT_EQ(CountedMaker::made, 2);
    EXPECT_EQ(CountedMaker::alive, 0);

    pf::AudioSource* raceMusic = race();
    EXPECT_TRUE(raceMusic->isPlaying()) << "made ahead, it starts with the scene";
    EXPECT_EQ(raceMusic->clip, pf::AudioClips::FindMade("Test Race Loop"));
    EXPECT_EQ(pf::AudioClips::FindMade("Test Menu Loop"), nullptr) << "the menu's own goes with the menu";
    EXPECT_EQ(CountedMaker::made, 2);
    LoadScene([](pf::Scene& s) { s.CreateObject("Camera")->AddComponent<pf::AudioListener>(); }, "Menu");
    EXPECT_EQ(pf::AudioClips::FindMade("Test Race Loop"), nullptr) << "kept over one switch only";

    // Left while the race's loop is half made: its maker and scratch go, and the race makes it.
    menuMusic = menu();
    while (CountedMaker::made < 4 && frames < 2000) {
        engine->Frame(0.02);
        ++frames;
    }
    ASSERT_EQ(CountedMaker::made, 4);
    ASSERT_EQ(pf::AudioClips::FindMade("Test Race Loop"), nullptr);
    EXPECT_EQ(CountedMaker::alive, 1);
    raceMusic = race();
    EXPECT_EQ(CountedMaker::alive, 0) << "given up midway, its scratch is let go";
    EXPECT_FALSE(raceMusic->isPlaying());
    for (int i = 0; i < 200 && !raceMusic->isPlaying(); ++i)
        engine->Frame(0.02);
    pf::PlayWhenMade::SetBudgetClock(nullptr);
    EXPECT_TRUE(raceMusic->isPlaying());
    EXPECT_EQ(CountedMaker::made, 5);
}

// A music loop plays from a queue of short chunks, not from a second whole copy in OpenAL, whether
// it is held packed (as the library holds music) or not; one that ran dry (the main thread held
// up) goes on from the source's own time.
TEST_F(AudioSourceTest, MusicIsStreamedInShortChunksAndRecoversWhenItRunsDry) {
    if (!audio->deviceOpen()) GTEST_SKIP() << "OpenAL's null driver could not be opened here";
    for (bool packed : {false, true}) {
        SCOPED_TRACE(packed ? "packed" : "plain");
        auto loop = std::make_shared<pf::AudioClip>(*MakeClip(20.0f, 2, 44100)); // 3.5 MB of samples
        if (packed) pf::PackLongClip(*loop);
        ASSERT_EQ(loop->isPacked(), packed);
        auto* music = NewSource(loop, true);
        music->Play();
        music->SetTime(19.9f); // the first chunk takes in the loop's seam
        Real(0.02);
        ALuint src = PlayingDeviceSource();
        ASSERT_NE(src, 0u);
        auto queued = [&] {
            ALint n = 0;
            alGetSourcei(src, AL_BUFFERS_QUEUED, &n);
            return n;
        };
        EXPECT_EQ(queued(), 16);
        ALint looping = AL_TRUE;
        alGetSourcei(src, AL_LOOPING, &looping);
        EXPECT_EQ(looping, AL_FALSE) << "the refills loop it; OpenAL looping would replay the queue";
        int chunks = 0;
        for (ALuint id = 1; id < 4096; ++id) {
            if (!alIsBuffer(id)) continue;
            ALint bytes = 0;
            alGetBufferi(id, AL_SIZE, &bytes);
            // Whole chunks only: the one at the seam holds the loop's end, then its start.
            EXPECT_EQ(bytes, 4096 * 4) << "buffer " << id;
            ++chunks;
        }
        EXPECT_EQ(chunks, 16) << "no whole copy of the loop";

        alSourceStop(src); // as if the queue had played out while nothing refilled it
        Real(0.02);
        ALint state = 0;
        alGetSourcei(src, AL_SOURCE_STATE, &state);
        EXPECT_EQ(state, AL_PLAYING);
        EXPECT_EQ(queued(), 16);
        EXPECT_TRUE(music->isPlaying());
        pf::Destroy(music->gameObject()); // its voice, and the voice's chunks, go to the next loop
        Real(0.02);
    }
}

// Clips come and go (generated sounds, scene switches): each new one gets its own buffer, also
// when it takes a dead clip's address, and one loaded with the scene plays when its source wakes.
TEST_F(AudioSourceTest, EveryClipFindsItsBufferWhetherLoadedWithTheSceneOrOnFirstPlay) {
    if (!audio->deviceOpen()) GTEST_SKIP() << "OpenAL's null driver could not be opened here";
    pf::AudioSource* pooled = nullptr;
    LoadScene([&](pf::Scene& s) {
        pf::GameObject* car = s.CreateObject("PooledCar");
        pooled = car->AddComponent<pf::AudioSource>();
        pooled->clip = MakeClip(1.0f);
        pooled->loop = true;
        car->SetActive(false);
    });
    pooled->gameObject()->SetActive(true);
    Real(0.1);
    EXPECT_EQ(audio->voicesInUse(), 1);
    pf::Destroy(pooled->gameObject());
    Real(0.1);

    pf::LogCapture log;
    for (int i = 0; i < 300; ++i) { // more clips than the table starts with room for
        auto* s = NewSource(MakeClip(0.2f));
        s->Play();
        Real(0.02);
        ASSERT_EQ(audio->voicesInUse(), 1) << "clip " << i;
        pf::Destroy(s->gameObject());
        Real(0.02);
    }
    EXPECT_TRUE(log.Entries().empty());
}

} // namespace
