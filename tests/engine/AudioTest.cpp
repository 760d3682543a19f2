// Audio: clips synthesised from descriptions, mixers, sources and the listener, timing in real time,
// and what actually comes out of OpenAL (rendered through its loopback device).

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioMixerGroup.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/ClipSynthesizer.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/ObjectDump.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/data/SceneLoader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using engine::AudioClip;
using engine::AudioListener;
using engine::AudioMixer;
using engine::AudioSource;
using engine::AudioSystem;
using engine::ClipSynthesizer;
using engine::Json;

const fs::path contentDir = K9_CONTENT_DIR;

// Makes a mono 16-bit tone in memory, so a test knows its exact length and level without depending
// on a file. The default amplitude of 0.5 peaks near 16383.
std::shared_ptr<const AudioClip> sine(double seconds, double hz = 440, double amplitude = 0.5,
                                      const char* name = "sine") {
    const int rate = 44100;
    // The number of samples is the length times 44100, so 0.5 s gives 22050.
    std::vector<std::int16_t> samples(static_cast<std::size_t>(seconds * rate));
    for (std::size_t i = 0; i < samples.size(); ++i) {
        samples[i] = static_cast<std::int16_t>(
            amplitude * 32767 * std::sin(2 * std::numbers::pi * hz * static_cast<double>(i) / rate));
    }
    return std::make_shared<const AudioClip>(name, 1, rate, std::move(samples));
}

// Measures the average level. Empty input gives 0 instead of a division by zero.
double rms(const std::vector<float>& s) {
    double sum = 0;
    for (float v : s) {
        sum += static_cast<double>(v) * v;
    }
    return s.empty() ? 0 : std::sqrt(sum / static_cast<double>(s.size()));
}

// Finds the largest absolute sample, so a result of exactly 0 means that not a single sample
// carries sound.
float peak(const std::vector<float>& s) {
    float p = 0;
    for (float v : s) {
        p = std::max(p, std::fabs(v));
    }
    return p;
}

// One engine with audio installed on the requested output, the audio types registered, and the
// game's content folder (so data/audio is there).
class AudioTest : public ::testing::Test {
protected:
    // Has to be called before engine(), audio() or frame(), which use what it creates. It is not a
    // SetUp because tests choose their own output and number of OpenAL sources, and one test runs
    // without audio.
    void start(AudioSystem::Output output = AudioSystem::Output::Silent, int maxSources = 64) {
        engine_.emplace(
            engine::EngineConfig{contentDir, fs::temp_directory_path() / "k9-audio-test", 1, true});
        engine::registerAudioTypes(engine_->types());
        AudioSystem::Config config;
        config.output = output;
        config.maxSources = maxSources;
        audio_ = &AudioSystem::install(*engine_, config);
    }
    engine::Engine& engine() { return *engine_; }
    AudioSystem& audio() { return *audio_; }
    void frame(double seconds = 1.0 / 60) { engine_->step(seconds); }

    // The component is added before it has a clip, so adding it starts nothing, not even with
    // playOnAwake set; tests call play() themselves.
    AudioSource& source(const std::shared_ptr<const AudioClip>& clip, bool playOnAwake = false,
                        const char* name = "Speaker") {
        auto& s = engine::GameObject::create(name).addComponent<AudioSource>();
        s.setPlayOnAwake(playOnAwake);
        s.setClip(clip);
        return s;
    }

    // Declared before the engine so that it is destroyed after it and can still take messages
    // logged while the engine shuts down.
    engine::CaptureSink log;
    std::optional<engine::Engine> engine_;
    // Set by start() to what install returned; it is not deleted here.
    AudioSystem* audio_ = nullptr;
};

// Mixer ------------------------------------------------------------------------------------------

TEST(AudioMixerGain, DecibelsToGain) {
    struct Case {
        float decibels;
        float gain;
    };
    // Gain is 10^(dB / 20), so -20 gives 0.1 and 5 gives 1.77828. The range ends at -80, where the
    // gain is exactly 0 and not the 0.0001 of the formula, and at 20, so 35 gives the same 10.
    const Case cases[] = {{0, 1},   {-6.0206f, 0.5f},     {-20, 0.1f}, {-40, 0.01f}, {5, 1.77828f}, {20, 10},
                          {35, 10}, {-79.9f, 1.0116e-4f}, {-80, 0},    {-144, 0},    {-INFINITY, 0}};
    for (const Case& c : cases) {
        // The tolerance is relative to the expected gain; the small constant keeps it above zero
        // for the silent rows.
        EXPECT_NEAR(AudioMixer::decibelsToGain(c.decibels), c.gain, c.gain * 1e-4f + 1e-9f)
            << c.decibels << " dB";
    }
}

TEST_F(AudioTest, MixerParametersSetGetClampAndReachTheGroupsBelow) {
    start();
    auto mixer = engine().assets().get<AudioMixer>("MainMixer");
    ASSERT_NE(mixer, nullptr);
    const int music = *mixer->findGroup("Music");
    const int ui = *mixer->findGroup("UI");
    EXPECT_EQ(mixer->exposedParameters(), (std::vector<std::string>{"Master", "vM", "vFX"}));

    // A value the mixer would not return, so reading 0 next proves that getFloat wrote to it.
    float db = 123;
    ASSERT_TRUE(mixer->getFloat("vFX", db));
    EXPECT_EQ(db, 0);
    // With the exposed parameters at 0, what is left is the -3 dB the asset itself puts on the way
    // to UI.
    EXPECT_NEAR(mixer->groupGain(ui), AudioMixer::decibelsToGain(-3), 1e-6);

    // The menu turns effects off with -80 and the other mixers up to +5.
    EXPECT_TRUE(mixer->setFloat("vFX", -80));
    EXPECT_TRUE(mixer->setFloat("Master", 5));
    // "vFX" belongs to a group above UI. Its -80 makes the whole product 0, whatever Master adds.
    EXPECT_EQ(mixer->groupGain(ui), 0);
    // Music is not below that group and only gets Master's 5 dB, which is a gain of 1.77828.
    EXPECT_NEAR(mixer->groupGain(music), 1.77828f, 1e-4);

    // Values outside -80 to 20 are accepted and limited, so the call still returns true and the
    // limit is read back.
    EXPECT_TRUE(mixer->setFloat("vM", -200));
    ASSERT_TRUE(mixer->getFloat("vM", db));
    EXPECT_EQ(db, -80);
    EXPECT_TRUE(mixer->setFloat("vM", 50));
    ASSERT_TRUE(mixer->getFloat("vM", db));
    EXPECT_EQ(db, 20);

    // The asset is shared: whoever looks it up again sees the same values.
    ASSERT_TRUE(engine().assets().get<AudioMixer>("MainMixer")->getFloat("Master", db));
    EXPECT_EQ(db, 5);

    db = 7;
    EXPECT_FALSE(mixer->setFloat("vSFX", -10));
    EXPECT_FALSE(mixer->getFloat("vSFX", db));
    // A failed read leaves the caller's variable as it was.
    EXPECT_EQ(db, 7);
    // The failed write and the failed read leave one warning between them.
    EXPECT_EQ(log.count(engine::LogLevel::Warning, "no parameter \"vSFX\""), 1);
    // NaN is refused, not limited like the large values, and the earlier 20 stays.
    EXPECT_FALSE(mixer->setFloat("vM", NAN));
    ASSERT_TRUE(mixer->getFloat("vM", db));
    EXPECT_EQ(db, 20);

    // Drops the value set at run time, so the parameter goes back from -80 to the asset's own 0.
    EXPECT_TRUE(mixer->clearFloat("vFX"));
    ASSERT_TRUE(mixer->getFloat("vFX", db));
    EXPECT_EQ(db, 0);
}

// What comes out ---------------------------------------------------------------------------------

struct OutputCase {
    const char* name;
    // Run once on a source that is already playing. The functions capture nothing, so they reach
    // the mixer through Engine::current().
    std::function<void(AudioSource&)> setup;
    bool audible;
};

// Lets GoogleTest print the case by its name instead of as raw bytes.
void PrintTo(const OutputCase& c, std::ostream* os) {
    *os << c.name;
}

class AudioOutput : public AudioTest, public ::testing::WithParamInterface<OutputCase> {};

// A looping 440 Hz tone through the loopback device: silent or not, depending on one change made
// after it has been heard.
TEST_P(AudioOutput, RendersSoundOnlyWhenNothingSilencesIt) {
    start(AudioSystem::Output::Loopback);
    // render() is what the test listens to, so it stops here if another kind of output was
    // installed.
    ASSERT_EQ(audio().output(), AudioSystem::Output::Loopback);
    AudioSource& s = source(sine(1.0));
    s.setLoop(true);
    s.play();
    frame();
    // The first samples are thrown away so that the start of the voice does not affect the
    // measured level.
    audio().render(2048);
    const double before = rms(audio().render(4410));
    // Needed for the silent cases: without it they would also pass if the tone had not been
    // playing in the first place.
    EXPECT_GT(before, 0.05) << "the tone is not heard before the change";

    GetParam().setup(s);
    // The change is made on the engine's side, and a frame is run to carry it over to OpenAL
    // before more sound is rendered.
    frame();
    audio().render(2048); // gain changes are smoothed over the first samples
    const std::vector<float> after = audio().render(4410);
    if (GetParam().audible) {
        EXPECT_GT(rms(after), 0.05);
    } else {
        // Silence has to be exact: a voice that is merely very quiet fails.
        EXPECT_EQ(peak(after), 0.0f) << "rms " << rms(after);
    }
}

// The cases come partly in pairs: a listener volume of 0 or a paused listener silences the tone
// unless the source ignores it, and effects at -80 silence a source in UI but not one in Music.
INSTANTIATE_TEST_SUITE_P(
    Cases, AudioOutput,
    ::testing::Values(
        OutputCase{"Unchanged", [](AudioSource&) {}, true},
        OutputCase{"ListenerVolumeZero", [](AudioSource&) { AudioListener::setVolume(0); }, false},
        OutputCase{"ListenerVolumeZeroIgnored",
                   [](AudioSource& s) {
                       s.setIgnoreListenerVolume(true);
                       AudioListener::setVolume(0);
                   },
                   true},
        OutputCase{"ListenerPaused", [](AudioSource&) { AudioListener::setPause(true); }, false},
        OutputCase{"ListenerPauseIgnored",
                   [](AudioSource& s) {
                       s.setIgnoreListenerPause(true);
                       AudioListener::setPause(true);
                   },
                   true},
        OutputCase{"Muted", [](AudioSource& s) { s.setMute(true); }, false},
        OutputCase{"VolumeZero", [](AudioSource& s) { s.setVolume(0); }, false},
        OutputCase{"SourcePaused", [](AudioSource& s) { s.pause(); }, false},
        OutputCase{"SourceDisabled", [](AudioSource& s) { s.setEnabled(false); }, false},
        OutputCase{"ObjectDeactivated", [](AudioSource& s) { s.gameObject().setActive(false); }, false},
        OutputCase{"EffectsGroupAtMinus80",
                   [](AudioSource& s) {
                       // The same shared asset that the source's group refers to, so setting its
                       // parameter affects the sound already playing.
                       auto mixer = engine::Engine::current().assets().get<AudioMixer>("MainMixer");
                       s.setOutput(engine::AudioMixerGroup::find(mixer, "UI"));
                       mixer->setFloat("vFX", -80);
                   },
                   false},
        OutputCase{"MusicGroupWhileEffectsAtMinus80",
                   [](AudioSource& s) {
                       auto mixer = engine::Engine::current().assets().get<AudioMixer>("MainMixer");
                       s.setOutput(engine::AudioMixerGroup::find(mixer, "Music"));
                       mixer->setFloat("vFX", -80);
                   },
                   true},
        OutputCase{"FarAway3D",
                   [](AudioSource& s) {
                       // Distance only matters for a spatial source, and the maximum distance is
                       // set beyond the source's position so that the falloff continues all the
                       // way out to it.
                       s.setSpatialBlend(1);
                       s.setMaxDistance(1e6f);
                       s.transform().setPosition({0, 0, 1e5f});
                       // At this volume the tone alone still comes out; 100 km away (a gain of
                       // 1 / 100000 more) it falls below what OpenAL mixes at all.
                       s.setVolume(1e-3f);
                   },
                   false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AudioTest, SpatialSourcesArePannedTowardsTheirSideOfTheListener) {
    start(AudioSystem::Output::Loopback);
    auto& ear = engine::GameObject::create("Camera").addComponent<AudioListener>();
    // Turned to face +x: a source at +x is in front, one at +z is on the listener's left.
    ear.transform().setRotation(engine::Quaternion::euler(0, 90, 0));
    AudioSource& s = source(sine(1.0));
    s.setLoop(true);
    s.setSpatialBlend(1);
    s.transform().setPosition({0, 0, 2});
    s.play();
    // Passes the positions, the listener's rotation and the started voice on to OpenAL before
    // rendering.
    frame();
    audio().render(2048);
    const std::vector<float> out = audio().render(4410);
    std::vector<float> left, right;
    // The output is interleaved, left sample first. The condition i + 1 < size keeps the read of
    // the right sample inside the buffer if the count were odd.
    for (std::size_t i = 0; i + 1 < out.size(); i += 2) {
        left.push_back(out[i]);
        right.push_back(out[i + 1]);
    }
    // The factor of 2 asks for a clear difference between the sides, so a small imbalance does not
    // pass as panning.
    EXPECT_GT(rms(left), 2 * rms(right));
    // 2 m away with minDistance 1: at most half the level the tone has next to the listener.
    const double nearLevel = 0.5 / std::sqrt(2.0);
    // A sine of amplitude 0.5 has an rms of 0.354. Half of that with 5 % to spare is 0.186, and
    // the lower bound below is 0.088, so the source must be weaker but still plainly heard.
    EXPECT_LT(rms(left), 0.5 * nearLevel * 1.05);
    EXPECT_GT(rms(left), 0.25 * nearLevel);
}

// Timing -----------------------------------------------------------------------------------------

struct TimingCase {
    const char* name;
    AudioSystem::Output output;
    float pitch;
    double expectedEnd; // real seconds
};

void PrintTo(const TimingCase& c, std::ostream* os) {
    *os << c.name;
}

// Takes the engine setup from AudioTest and only adds the parameter, so the same test body runs
// for the different outputs.
class AudioTiming : public AudioTest, public ::testing::WithParamInterface<TimingCase> {};

// At time scale 0.001 a 1 s clip still ends after 1 s of real time (scaled by pitch), with a device
// and without one.
TEST_P(AudioTiming, OneShotEndsAfterItsLengthInRealTime) {
    start(GetParam().output);
    // Set before the first frame, so the frames of this test run at the slow scale.
    engine::Time::setTimeScale(0.001f);
    frame();
    // No clip is needed on the source, as playOneShot brings its own.
    AudioSource& s = source(nullptr);
    s.setPitch(GetParam().pitch);
    s.playOneShot(sine(1.0));
    EXPECT_TRUE(s.isPlaying());
    double elapsed = 0;
    const double step = 1.0 / 60;
    // The limit of 5 s turns a voice that does not end into a failed check instead of a test that
    // hangs.
    while (s.isPlaying() && elapsed < 5) {
        frame(step);
        elapsed += step;
    }
    // The clip can end only on a frame boundary and the frame it starts in does not count, so one
    // step of delay is normal; the tolerance is one and a half.
    EXPECT_NEAR(elapsed, GetParam().expectedEnd, step * 1.5);
    EXPECT_LT(engine::Time::time(), 0.01f) << "game time hardly moved";
    // The voice must be gone as well, not just reported as finished.
    EXPECT_EQ(audio().voiceCount(), 0);
}

// Pitch 2 plays the one-second clip in half the time, hence 0.5.
INSTANTIATE_TEST_SUITE_P(Cases, AudioTiming,
                         ::testing::Values(TimingCase{"Silent", AudioSystem::Output::Silent, 1, 1.0},
                                           TimingCase{"NullDevice", AudioSystem::Output::Device, 1, 1.0},
                                           TimingCase{"Loopback", AudioSystem::Output::Loopback, 1, 1.0},
                                           TimingCase{"DoublePitch", AudioSystem::Output::Silent, 2, 0.5}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AudioTest, HeadlessInstallOpensTheNullDevice) {
    start(AudioSystem::Output::Device);
    EXPECT_EQ(audio().output(), AudioSystem::Output::Device);
    EXPECT_FALSE(audio().deviceName().empty());
    // At 0.2 s the clip is much longer than the single frame that follows, so it cannot have ended
    // before the checks.
    AudioSource& s = source(sine(0.2));
    s.play();
    frame();
    EXPECT_TRUE(s.isPlaying());
    // An audible voice is one that holds an OpenAL source, so this shows that the device really
    // took the sound.
    EXPECT_EQ(audio().audibleVoiceCount(), 1);
}

TEST_F(AudioTest, SoundsBeyondTheOpenAlSourcesPlaySilentlyUntilOneIsFree) {
    // The limit of two sources is reached by the third sound, without having to start 65.
    start(AudioSystem::Output::Loopback, 2);
    AudioSource& a = source(sine(1.0), false, "A");
    AudioSource& b = source(sine(1.0), false, "B");
    AudioSource& c = source(sine(1.0), false, "C");
    // The order matters: A and B take the two sources, and C is left to run without one.
    for (AudioSource* s : {&a, &b, &c}) {
        s->play();
    }
    frame();
    // To its owner a sound without a source looks the same as one that is heard.
    EXPECT_TRUE(c.isPlaying());
    EXPECT_EQ(audio().audibleVoiceCount(), 2);
    EXPECT_EQ(log.count(engine::LogLevel::Warning, "more than 2 sounds"), 1);
    frame(0.25);
    a.stop();
    // The freed source is handed over during a frame, not inside stop().
    frame();
    EXPECT_EQ(audio().audibleVoiceCount(), 2) << "C took the source A left";
    // C has run for the 0.25 s frame and the one after it, about 0.267 s. Starting over on getting
    // its source would put it near 0.
    EXPECT_GT(c.time(), 0.25f) << "C kept its time while it was silent";
    b.stop();
    c.stop();
    frame();
    EXPECT_EQ(audio().audibleVoiceCount(), 0);
    // Flushes what was still on its way before the silence is measured.
    audio().render(2048);
    EXPECT_EQ(peak(audio().render(4410)), 0.0f) << "a released source still sounds";
}

TEST_F(AudioTest, PlayClipAtPointLeavesATemporaryObjectUntilTheClipEnds) {
    start();
    // Real time has to decide when the object goes: at this scale game time would need 500 s to
    // reach the end of the clip.
    engine::Time::setTimeScale(0.001f);
    frame();
    AudioSource::playClipAtPoint(sine(0.5), {3, 0, 4}, 0.7f);
    // The call returns no handle, so the temporary object is found by the name it is given.
    engine::GameObject* holder = engine::GameObject::find("One shot audio");
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->transform().position(), engine::Vector3(3, 0, 4));
    AudioSource* s = holder->getComponent<AudioSource>();
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->isPlaying());
    // Fully spatial, as a sound placed at a point in the world needs to be.
    EXPECT_EQ(s->spatialBlend(), 1);
    EXPECT_FLOAT_EQ(s->volume(), 0.7f);
    // 27 frames are 0.45 s, just short of the clip's 0.5 s.
    for (int i = 0; i < 27; ++i) {
        frame(1.0 / 60);
    }
    EXPECT_NE(engine::GameObject::find("One shot audio"), nullptr) << "gone before the clip ended";
    // Five more make 32 frames, or 0.533 s. Even without the starting frame that is 0.517 s, past
    // the end.
    for (int i = 0; i < 5; ++i) {
        frame(1.0 / 60);
    }
    EXPECT_EQ(engine::GameObject::find("One shot audio"), nullptr);
}

// Sources ----------------------------------------------------------------------------------------

TEST_F(AudioTest, TimeFollowsRealTimeLoopsAndRestartsOnPlay) {
    start();
    // With game time stopped, whatever progress the source makes must come from real time.
    engine::Time::setTimeScale(0);
    AudioSource& s = source(sine(1.0));
    s.setLoop(true);
    s.play();
    frame(0.25); // the frame it started in does not count
    EXPECT_FLOAT_EQ(s.time(), 0);
    frame(0.25);
    frame(0.5);
    // Only the second and third frames count: 0.25 + 0.5 = 0.75.
    EXPECT_NEAR(s.time(), 0.75, 1e-6);
    frame(0.5);
    EXPECT_TRUE(s.isPlaying());
    // 0.75 + 0.5 = 1.25, which wraps to 0.25 in a one-second clip.
    EXPECT_NEAR(s.time(), 0.25, 1e-6) << "a looping clip wraps";
    // Calling play() on a source that is already playing starts it again from the beginning.
    s.play();
    EXPECT_FLOAT_EQ(s.time(), 0);
    frame(0.05);
    // Moves the position while the clip is playing; the next frame continues from there, so 0.9 +
    // 0.05 = 0.95.
    s.setTime(0.9f);
    frame(0.05);
    EXPECT_NEAR(s.time(), 0.95, 1e-6);
    s.setLoop(false);
    // 0.95 + 0.1 passes the end. With looping switched off in mid-play the source stops, and its
    // time goes back to 0.
    frame(0.1);
    EXPECT_FALSE(s.isPlaying());
    EXPECT_FLOAT_EQ(s.time(), 0);
}

TEST_F(AudioTest, PauseHoldsThePositionAndStopEndsOneShotsToo) {
    start();
    AudioSource& s = source(sine(1.0));
    s.play();
    // Runs beside the source's own clip as a second voice. Its two seconds outlast the test, so it
    // can disappear only through stop().
    s.playOneShot(sine(2.0), 0.5f);
    frame(0.1);
    frame(0.2);
    s.pause();
    EXPECT_FALSE(s.isPlaying());
    frame(0.5);
    // The frame of 0.1 s was the one it started in, so only the 0.2 s counts; the 0.5 s spent
    // paused adds nothing.
    EXPECT_NEAR(s.time(), 0.2, 1e-6);
    s.unPause();
    EXPECT_TRUE(s.isPlaying());
    frame(0.1);
    EXPECT_NEAR(s.time(), 0.3, 1e-6);
    // Pausing and resuming kept both voices.
    EXPECT_EQ(audio().voiceCount(), 2);
    s.stop();
    EXPECT_FALSE(s.isPlaying());
    // The voices are dropped at once, with no frame in between.
    EXPECT_EQ(audio().voiceCount(), 0);
}

TEST_F(AudioTest, ListenerPauseHoldsEverythingButIsPlayingStaysTrue) {
    start();
    AudioSource& music = source(sine(1.0), false, "Music");
    AudioSource& menu = source(sine(1.0), false, "Menu");
    menu.setIgnoreListenerPause(true);
    music.play();
    menu.play();
    // Uses up the starting frame, so the 0.4 s that follows counts in full for the source that is
    // not held.
    frame();
    AudioListener::setPause(true);
    EXPECT_TRUE(AudioListener::paused());
    frame(0.4);
    // This differs from pausing the source itself, after which isPlaying() is false.
    EXPECT_TRUE(music.isPlaying());
    EXPECT_FLOAT_EQ(music.time(), 0);
    EXPECT_NEAR(menu.time(), 0.4, 1e-6);
    AudioListener::setPause(false);
    frame(0.4);
    // The held source carries on from 0, so only the second 0.4 s shows in its time.
    EXPECT_NEAR(music.time(), 0.4, 1e-6);
}

TEST_F(AudioTest, DisablingStopsAndPlayOnAwakeStartsAgainOnEnable) {
    start();
    AudioSource& s = source(sine(1.0), true);
    // Needed despite playOnAwake, because the clip was assigned after the component had been
    // added.
    s.play();
    frame(0.1);
    frame(0.3);
    EXPECT_NEAR(s.time(), 0.3, 1e-6);
    s.gameObject().setActive(false);
    EXPECT_FALSE(s.isPlaying());
    s.gameObject().setActive(true);
    EXPECT_TRUE(s.isPlaying());
    // Switching the object on starts the clip afresh; the 0.3 s reached before is not resumed.
    EXPECT_FLOAT_EQ(s.time(), 0);

    s.setPlayOnAwake(false);
    s.setEnabled(false);
    s.setEnabled(true);
    // Without playOnAwake, enabling the component leaves a stopped source stopped.
    EXPECT_FALSE(s.isPlaying());

    s.setEnabled(false);
    // Cleared so that the count of 2 below covers just the two refused calls.
    log.clear();
    s.play();
    s.playOneShot(sine(0.1));
    EXPECT_FALSE(s.isPlaying());
    EXPECT_EQ(log.count(engine::LogLevel::Warning, "\"Speaker\": it is disabled"), 2) << log.text();
}

TEST_F(AudioTest, ANewClipStopsTheOldOneButNotTheOneShots) {
    start();
    AudioSource& s = source(sine(1.0));
    s.play();
    s.playOneShot(sine(1.0));
    frame();
    s.setClip(sine(0.5, 220));
    // Still true because of the one-shot, although the source's own clip was stopped by the
    // change.
    EXPECT_TRUE(s.isPlaying());
    EXPECT_EQ(audio().voiceCount(), 1);
    // time() belongs to the source's own clip, which has not been started since the change; the
    // one-shot does not show in it.
    EXPECT_FLOAT_EQ(s.time(), 0);
}

TEST_F(AudioTest, SourcesAndMixerGroupsLoadFromSceneData) {
    start();
    engine::SceneLoader loader(engine(), contentDir);
    engine::Scene& scene = engine().activeScene();
    loader.buildDocument(Json::parse(R"({"objects": [{"name": "Dog", "components": [
        {"type": "AudioSource", "clip": "Bark", "volume": 0.6, "loop": true, "playOnAwake": false,
         "output": "MainMixer/Effects", "spatialBlend": 1},
        {"type": "AudioListener"}]}]})"),
                         "dog.json", scene);
    // The document holds a single object, so the first one is the dog.
    engine::GameObject* dog = scene.objects().front();
    auto* s = dog->getComponent<AudioSource>();
    ASSERT_NE(s, nullptr);
    ASSERT_NE(s->clip(), nullptr);
    EXPECT_EQ(s->clip()->name(), "Bark");
    // The text "MainMixer/Effects" has been resolved to a group, which gives the same path back
    // and is dumped in that form below.
    EXPECT_EQ(s->output().path(), "MainMixer/Effects");
    const Json dump = engine::dumpObject(*dog)["components"][0];
    EXPECT_EQ(dump["output"], "MainMixer/Effects");
    EXPECT_EQ(dump["clip"], "Bark");
    // Compared as a double: a float written out in its widened form, 0.6000000238, would not
    // match.
    EXPECT_EQ(dump["volume"], 0.6);

    // A copy sends to the same group.
    engine::GameObject& copy = engine::instantiate(*dog);
    // Equal outputs show that the copy refers to the same mixer group and has not fallen back to a
    // default.
    EXPECT_EQ(copy.getComponent<AudioSource>()->output(), s->output());
}

TEST_F(AudioTest, WithoutAudioInstalledStaticViewsReturnDefaultsAndSay) {
    // A sink of its own, because this test does not call start(). It is declared before the engine
    // and so outlives it.
    engine::CaptureSink capture;
    engine::Engine bare;
    engine::registerAudioTypes(bare.types());
    // With no audio system to ask, the listener reports full volume, the neutral value.
    EXPECT_EQ(AudioListener::volume(), 1);
    AudioListener::setVolume(0);
    auto& s = engine::GameObject::create("Lonely").addComponent<AudioSource>();
    s.setClip(sine(0.1));
    s.play();
    EXPECT_FALSE(s.isPlaying());
    bare.step(0.1);
    // Reading the volume, setting it and play() account for the three; other calls may report too,
    // hence "at least".
    EXPECT_GE(capture.count(engine::LogLevel::Error, "audio is not installed"), 3) << capture.text();
}

// Synthesis --------------------------------------------------------------------------------------

TEST(ClipSynthesis, NoteNames) {
    struct Case {
        const char* name;
        double hz; // 0: not a note name
    };
    // Equal temperament from A4 = 440, so C4 is 440 / 2^(9/12) and A#4 equals Bb4. C-1 and G9 are
    // the ends of the MIDI range. A lower-case letter, a missing octave and a trailing blank are
    // refused.
    const Case cases[] = {
        {"A4", 440},       {"C4", 261.6256}, {"A#4", 466.1638}, {"Bb4", 466.1638}, {"C-1", 8.1758},
        {"G9", 12543.854}, {"E2", 82.4069},  {"H4", 0},         {"a4", 0},         {"A", 0},
        {"A10", 0},        {"A#", 0},        {"C-2", 0},        {"A4 ", 0},        {"", 0}};
    for (const Case& c : cases) {
        const auto hz = ClipSynthesizer::noteFrequency(c.name);
        if (c.hz == 0) {
            EXPECT_FALSE(hz) << c.name;
        } else {
            // Stops the test before an empty result would be dereferenced.
            ASSERT_TRUE(hz) << c.name;
            EXPECT_NEAR(*hz, c.hz, 1e-3) << c.name;
        }
    }
}

// Uses many features at once, among them vibrato, a slide, a filter, panning and noise, so that a
// source of randomness or leftover state in one of them would show up as differing samples.
const char* const noisyTune = R"({
  "kind": "clip", "channels": 2, "seed": 42, "peak": 0.5,
  "tracks": [
    { "wave": "square", "duty": 0.3, "pan": -0.5, "vibrato": {"rate": 5, "depth": 0.3},
      "envelope": {"attack": 0.01, "decay": 0.05, "sustain": 0.5, "release": 0.05},
      "notes": [ {"note": "A4", "duration": 0.1}, {"rest": 0.05},
                 {"note": "E5", "duration": 0.2, "slideTo": "A5"} ] },
    { "wave": "noise", "pan": 0.5, "filter": {"type": "bandpass", "cutoff": 2000, "q": 2},
      "notes": [ {"duration": 0.1, "hold": 0.05} ] }
  ]})";

TEST(ClipSynthesis, SameDescriptionSameSamplesAndTheSeedDrivesTheNoise) {
    const Json doc = Json::parse(noisyTune);
    const auto a = ClipSynthesizer::synthesize("a", doc, "tune.json");
    const auto b = ClipSynthesizer::synthesize("b", doc, "tune.json");
    ASSERT_EQ(a->channels(), 2);
    // Only the names differ between the two calls; the samples must match exactly, not
    // approximately.
    EXPECT_EQ(a->data(), b->data());
    // The first track is the longer one: its notes and rest take 0.35 s, and the release of the
    // last note adds 0.05 s.
    EXPECT_NEAR(a->length(), 0.1 + 0.05 + 0.2 + 0.05, 1e-4);

    Json other = doc;
    // Only the noise track depends on the seed, and a change there is enough to make the buffers
    // differ.
    other["seed"] = 43;
    const auto c = ClipSynthesizer::synthesize("c", other, "tune.json");
    EXPECT_NE(a->data(), c->data());
    const auto peakOf = [](const AudioClip& clip) {
        int p = 0;
        // Negative samples count too, so the peak is taken over absolute values, widened to int
        // first.
        for (std::int16_t v : clip.data()) {
            p = std::max(p, std::abs(static_cast<int>(v)));
        }
        return p;
    };
    // "peak" is 0.5 of full scale, about 16383. The finished mix is brought to that level,
    // whatever its tracks add up to.
    EXPECT_NEAR(peakOf(*a), 0.5 * 32767, 2);
}

TEST(ClipSynthesis, ToneHasItsPitchLengthAndEnvelope) {
    const Json doc = Json::parse(R"({"tracks": [{"wave": "sine",
        "envelope": {"attack": 0.1, "decay": 0, "sustain": 1, "release": 0.1},
        "notes": [{"frequency": 1000, "duration": 0.5}]}]})");
    const auto clip = ClipSynthesizer::synthesize("tone", doc, "tone.json");
    ASSERT_EQ(clip->frequency(), 44100);
    // The note's 0.5 s plus the 0.1 s release that follows it.
    EXPECT_NEAR(clip->length(), 0.6, 1e-4);
    const auto& s = clip->data();
    int crossings = 0;
    // Sample 4410 is the end of the attack (0.1 s) and 22050 the end of the note (0.5 s), so the
    // window holds only the steady part.
    for (std::size_t i = 4410 + 1; i < 22050; ++i) {
        // Adds one at each change of sign. A 1000 Hz tone does that twice per period, about 800
        // times in 0.4 s, and 800 / 2 / 0.4 gives 1000.
        crossings += (s[i - 1] < 0) != (s[i] < 0);
    }
    EXPECT_NEAR(crossings / 2.0 / 0.4, 1000, 5) << "between 0.1 s and 0.5 s";
    // Takes the peak of 50 samples from the given time on. One period is 44.1 samples, so the
    // window holds at least one full crest.
    const auto level = [&](double at) {
        int p = 0;
        for (std::size_t i = static_cast<std::size_t>(at * 44100);
             i < static_cast<std::size_t>(at * 44100) + 50; ++i) {
            p = std::max(p, std::abs(static_cast<int>(s[i])));
        }
        // Scaled by 0.8 of full scale, the peak a clip gets when the description does not name
        // one.
        return p / (0.8 * 32767);
    };
    EXPECT_NEAR(level(0.05), 0.5, 0.05) << "half way through the attack";
    EXPECT_NEAR(level(0.3), 1.0, 0.02) << "sustained";
    // The release runs from 0.5 s to 0.6 s, so 0.55 s is its middle.
    EXPECT_NEAR(level(0.55), 0.5, 0.05) << "half way through the release";
}

TEST(ClipSynthesis, LoopsFoldTheirTailIntoTheStart) {
    // 51.25 periods: the clip ends a quarter period past a zero crossing, at full level.
    const Json doc = Json::parse(R"({"loop": true, "tracks": [{"wave": "sine",
        "envelope": {"attack": 0.02, "release": 0.02},
        "notes": [{"frequency": 102.5, "duration": 0.5}]}]})");
    const auto clip = ClipSynthesizer::synthesize("hum", doc, "hum.json");
    EXPECT_NEAR(clip->length(), 0.5, 1e-4) << "the loop is as long as its notes, not their releases";
    const auto& s = clip->data();
    int largestStep = 0;
    // Finds the largest difference between neighbouring samples inside the clip, as the measure of
    // what an ordinary step of this tone looks like.
    for (std::size_t i = 1; i < s.size(); ++i) {
        largestStep = std::max(largestStep, std::abs(s[i] - s[i - 1]));
    }
    // Unfolded, the clip would start from silence (the attack) right after that full-level end.
    EXPECT_GT(std::abs(static_cast<int>(s.front())), 0.9 * 0.8 * 32767);
    // The jump from the last sample back to the first may be no larger than an ordinary step;
    // otherwise the loop would click.
    EXPECT_LE(std::abs(s.front() - s.back()), largestStep);
}

TEST_F(AudioTest, EveryClipOfTheGameLoadsAndSounds) {
    start();
    int clips = 0;
    // Walks the folder itself, so a newly added file is tested without being listed here.
    for (const auto& entry : fs::directory_iterator(contentDir / "audio")) {
        const Json doc = engine::SceneLoader::readJsonFile(entry.path());
        // Assets are looked up by the file name without its extension.
        const std::string name = entry.path().stem().string();
        // Mixers share the folder with the clips, so they are loaded through their own type and
        // left out of the clip checks.
        if (doc["kind"] == "mixer") {
            EXPECT_NE(engine().assets().get<AudioMixer>(name), nullptr) << name;
            continue;
        }
        const auto clip = engine().assets().get<AudioClip>(name);
        ASSERT_NE(clip, nullptr) << name;
        EXPECT_GT(clip->length(), 0.02f) << name;
        EXPECT_LT(clip->length(), 5.0f) << name;
        const auto loudest = *std::max_element(clip->data().begin(), clip->data().end());
        // 8000 is about a quarter of the 16-bit maximum, enough to catch a clip that loads but is
        // almost silent.
        EXPECT_GT(loudest, 8000) << name;
        ++clips;
    }
    EXPECT_GE(clips, 6);
    // The loop above cannot notice a file that was removed or renamed, so these names are asked
    // for directly.
    for (const char* needed : {"LevelPassed", "LevelFailed", "Bark", "Coin", "Click", "EngineLoop"}) {
        EXPECT_NE(engine().assets().get<AudioClip>(needed), nullptr) << needed;
    }
}

// Description errors -----------------------------------------------------------------------------

struct BadDescription {
    // Also picks the loader: a name that begins with "Mixer" is read as a mixer, others as a clip.
    const char* name;
    const char* document;
    std::vector<const char*> fragments; // all must appear in the error
};

void PrintTo(const BadDescription& d, std::ostream* os) {
    *os << d.name;
}

class AudioDescriptionErrors : public ::testing::TestWithParam<BadDescription> {
protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time out of each other's
        // folder.
        dir_ = fs::temp_directory_path() / ("k9-audio-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    // Returns the error text, or an empty string if nothing was thrown.
    std::string loadError(const std::string& name, const std::string& text) {
        // The temporary stream is closed at the end of this statement, so the text is completely
        // written before it is loaded.
        std::ofstream(dir_ / (name + ".json")) << text;
        try {
            // "ClipFileHoldsAMixer" does not begin with "Mixer", so it goes to the clip loader, as
            // its check for the wrong kind requires.
            if (std::string(GetParam().name).starts_with("Mixer")) {
                AudioMixer::load(dir_, name);
            } else {
                AudioClip::load(dir_, name);
            }
        } catch (const engine::LoadError& e) {
            return e.what();
        }
        return {};
    }
    fs::path dir_;
};

TEST_P(AudioDescriptionErrors, NameTheFileTheKeyAndTheProblem) {
    const std::string error = loadError("Broken", GetParam().document);
    // An empty text means the bad description was accepted, and searching it for fragments would
    // only add noise.
    ASSERT_NE(error, "") << "the description loaded";
    EXPECT_NE(error.find("Broken.json"), std::string::npos) << error;
    for (const char* fragment : GetParam().fragments) {
        EXPECT_NE(error.find(fragment), std::string::npos) << "missing \"" << fragment << "\" in: " << error;
    }
}

// The fragments give the path of the key, with list positions counted from 0. Some cases rest on
// arithmetic: two notes of 20 s make 40 s against a limit of 30, and 15000 Hz is above the 11025
// Hz that 22050 samples per second can carry. The 33 tracks are bare zeros, so their number must
// be checked before their contents.
INSTANTIATE_TEST_SUITE_P(
    Cases, AudioDescriptionErrors,
    ::testing::Values(
        BadDescription{"NotJson", "{\"kind\": \"clip\",\n  \"tracks\": [}", {"not valid JSON at line 2"}},
        BadDescription{"NoKind", R"({"tracks": []})", {"Broken.json: kind: ", "is required"}},
        BadDescription{"UnknownTopKey",
                       R"({"kind": "clip", "tempo": 120, "tracks": []})",
                       {"Broken.json: unknown key \"tempo\"", "sampleRate"}},
        BadDescription{"NoTracks", R"({"kind": "clip"})", {"Broken.json: tracks: ", "is required"}},
        BadDescription{"ThreeChannels",
                       R"({"kind": "clip", "channels": 3, "tracks": []})",
                       {"Broken.json: channels: ", "out of range (1 to 2)"}},
        BadDescription{"SampleRateTooLow",
                       R"({"kind": "clip", "sampleRate": 100, "tracks": []})",
                       {"Broken.json: sampleRate: ", "out of range (8000 to 96000)"}},
        BadDescription{"SeedBeyondSigned",
                       R"({"kind": "clip", "seed": 18446744073709551615, "tracks": []})",
                       {"Broken.json: seed: ", "out of range (0 to 4294967295)"}},
        BadDescription{"TooManyTracks",
                       R"({"kind": "clip", "tracks": [0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,)"
                       R"(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0]})", // 33 tracks
                       {"Broken.json: tracks: expected at most 32 elements, got 33"}},
        BadDescription{"UnknownWave",
                       R"({"kind": "clip", "tracks": [{"wave": "sawtooth", "notes": []}]})",
                       {"Broken.json: tracks[0].wave: ", "unknown value \"sawtooth\"", "triangle"}},
        BadDescription{"BadNoteName",
                       R"({"kind": "clip", "tracks": [{"notes": [{"note": "A4", "duration": 1},
                       {"note": "H4", "duration": 1}]}]})",
                       {"Broken.json: tracks[0].notes[1].note: ", "\"H4\" is not a note name"}},
        BadDescription{"AboveHalfTheSampleRate",
                       R"({"kind": "clip", "sampleRate": 22050, "tracks": [{"notes": [{"frequency": 15000,
                       "duration": 1}]}]})",
                       {"Broken.json: tracks[0].notes[0].frequency: ", "half the sample rate"}},
        BadDescription{
            "NoteAndFrequency",
            R"({"kind": "clip", "tracks": [{"notes": [{"note": "A4", "frequency": 440, "duration": 1}]}]})",
            {"Broken.json: tracks[0].notes[0]: ", "not both"}},
        BadDescription{"NoPitch",
                       R"({"kind": "clip", "tracks": [{"notes": [{"duration": 1}]}]})",
                       {"Broken.json: tracks[0].notes[0]: ", "as \"note\""}},
        BadDescription{
            "NoiseWithPitch",
            R"({"kind": "clip", "tracks": [{"wave": "noise", "notes": [{"note": "A4", "duration": 1}]}]})",
            {"Broken.json: tracks[0].notes[0]: ", "noise track has no pitch"}},
        BadDescription{"NegativeAttack",
                       R"({"kind": "clip", "tracks": [{"envelope": {"attack": -1},
                       "notes": [{"note": "A4", "duration": 1}]}]})",
                       {"Broken.json: tracks[0].envelope.attack: ", "out of range"}},
        BadDescription{
            "DurationAsText",
            R"({"kind": "clip", "tracks": [{"notes": [{"note": "A4", "duration": "long"}]}]})",
            {"Broken.json: tracks[0].notes[0].duration: ", "expected a number, got the string \"long\""}},
        BadDescription{
            "PanOnMono",
            R"({"kind": "clip", "tracks": [{"pan": 1, "notes": [{"note": "A4", "duration": 1}]}]})",
            {"Broken.json: tracks[0].pan: ", "stereo"}},
        BadDescription{
            "DutyOnSine",
            R"({"kind": "clip", "tracks": [{"duty": 0.2, "notes": [{"note": "A4", "duration": 1}]}]})",
            {"Broken.json: tracks[0].duty: ", "only square"}},
        BadDescription{"TooLong",
                       R"({"kind": "clip", "tracks": [{"notes": [{"note": "A4", "duration": 20},
                       {"note": "A4", "duration": 20}]}]})",
                       {"Broken.json: tracks[0].notes: ", "at most 30 s"}},
        BadDescription{"FilterWithoutType",
                       R"({"kind": "clip", "tracks": [{"filter": {"cutoff": 500}, "notes": [{"note": "A4",
                       "duration": 1}]}]})",
                       {"Broken.json: tracks[0].filter.type: ", "is required"}},
        BadDescription{
            "ClipFileHoldsAMixer", R"({"kind": "mixer", "master": {}})", {"describes a mixer, not a clip"}},
        BadDescription{
            "MixerWithoutMaster", R"({"kind": "mixer"})", {"Broken.json: master: ", "is required"}},
        BadDescription{"MixerVolumeTooLoud",
                       R"({"kind": "mixer", "master": {"volume": 30}})",
                       {"Broken.json: master.volume: ", "out of range (-80 to 20)"}},
        BadDescription{"MixerDuplicateGroup",
                       R"({"kind": "mixer", "master": {"children": [{"name": "Music"}, {"name": "Music"}]}})",
                       {"Broken.json: master.children[1].name: ", "a second group named \"Music\""}},
        BadDescription{
            "MixerDuplicateParameter",
            R"({"kind": "mixer", "master": {"exposed": "vM", "children": [{"name": "Music",
                       "exposed": "vM"}]}})",
            {"Broken.json: master.children[0].exposed: ", "\"vM\" is already exposed by group \"Master\""}},
        BadDescription{"MixerGroupWithSlash",
                       R"({"kind": "mixer", "master": {"children": [{"name": "A/B"}]}})",
                       {"Broken.json: master.children[0].name: ", "no '/'"}},
        BadDescription{"MixerUnknownGroupKey",
                       R"({"kind": "mixer", "master": {"children": [{"name": "Music", "gain": 1}]}})",
                       {"Broken.json: master.children[0]: unknown key \"gain\""}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AudioTest, NamesFromDataStayInsideTheAudioFolder) {
    start();
    // A name that leads out of the folder is an error even if a file exists there; the same goes
    // for the absolute path below.
    EXPECT_THROW(AudioClip::load(contentDir / "audio", "../scenes/00-sample"), engine::LoadError);
    EXPECT_THROW(engine().assets().get<AudioMixer>("/etc/passwd"), engine::LoadError);
    // A plain name without a file gives null instead of an exception, which leaves it to the
    // caller to report where the name was used.
    EXPECT_EQ(AudioClip::load(contentDir / "audio", "NoSuchClip"), nullptr);
}

TEST_F(AudioTest, SceneFieldsNameTheMissingClipOrGroup) {
    start();
    engine::SceneLoader loader(engine(), contentDir);
    // Builds one component in a scene of its own and returns the loader's message, or an empty
    // text if it loaded, in which case the searches below fail.
    const auto error = [&](const char* component) {
        engine::Scene scene(engine::Scene::Kind::Staging, -1, "test");
        try {
            loader.buildDocument(Json::parse(std::string(R"({"objects": [{"name": "Dog", "components": [)") +
                                             component + "]}]}"),
                                 "dog.json", scene);
        } catch (const engine::LoadError& e) {
            return std::string(e.what());
        }
        return std::string();
    };
    // The mixer exists and only the group is wrong, so the message can list the groups there are
    // to choose from.
    const std::string group = error(R"({"type": "AudioSource", "output": "MainMixer/Sfx"})");
    EXPECT_NE(group.find("field \"output\""), std::string::npos) << group;
    EXPECT_NE(group.find("no group \"Sfx\" (it has Master, Music, Effects, UI)"), std::string::npos) << group;
    // Here the part before the slash is already unknown, so the message is about the mixer and not
    // the group.
    const std::string mixer = error(R"({"type": "AudioSource", "output": "Nope/Music"})");
    EXPECT_NE(mixer.find("no mixer asset named \"Nope\""), std::string::npos) << mixer;
    const std::string clip = error(R"({"type": "AudioSource", "clip": "Meow"})");
    EXPECT_NE(clip.find("no clip asset named \"Meow\""), std::string::npos) << clip;
}

} // namespace
