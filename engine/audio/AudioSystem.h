#pragma once
// The engine's audio service: the output device, the voices playing on it, the listener's global
// volume and pause. Installed once per engine:
//
//   AudioSystem::install(engine);   // output device (the silent null driver when headless),
//                                   // clip and mixer assets from <content>/audio, per-frame update
//
// Every frame (in the render phase) voices advance by the frame's real (unscaled) time, finished ones
// end, and gains, positions and pauses are handed to OpenAL. Timing never depends on the device: with
// no device at all (Output::Silent) isPlaying and time behave exactly as they would with sound.

#include "engine/audio/AudioClip.h"
#include "engine/core/Asset.h"
#include "engine/core/Ref.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class AssetRegistry;
class AudioListener;
class AudioSource;
class Engine;
class OpenAlDevice;
class TypeRegistry;

class AudioSystem {
public:
    enum class Output {
        // The default output device (or the null driver's silent device when headless).
        Device,
        // OpenAL's loopback device: nothing plays until render() asks for samples. For tests.
        Loopback,
        // No OpenAL at all: voices are timed but make no sound.
        Silent,
    };
    struct Config {
        Output output = Output::Device;
        // Headless: OpenAL's null driver, so no sound card is needed and nothing waits for one.
        bool headless = true;
        // Loopback output rate, Hz.
        int loopbackFrequency = 44100;
        // OpenAL sources used at once (1..255); voices beyond them play silently until one is free.
        int maxSources = 64;
        // Voices at once (1..4096); a new one beyond this ends the oldest one-shot (or oldest voice).
        int maxVoices = 256;
    };

    // Makes the engine's audio service from the engine's config (headless -> null driver), adds its
    // per-frame system and registers the "clip" and "mixer" asset kinds, read from <content>/audio.
    static AudioSystem& install(Engine& engine);
    static AudioSystem& install(Engine& engine, const Config& config);
    // The current engine's audio service; null when there is no engine or audio is not installed.
    static AudioSystem* current();

    explicit AudioSystem(const Config& config);
    ~AudioSystem();
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    // What runs: Silent when the requested device could not be opened (logged once at install).
    Output output() const { return output_; }
    const std::string& deviceName() const { return deviceName_; }

    // Listener volume 0..1 and global pause (AudioListener's static view).
    void setVolume(float volume);
    float volume() const { return volume_; }
    void setPause(bool paused) { paused_ = paused; }
    bool paused() const { return paused_; }

    // Advances every voice by `realSeconds` (>= 0) and updates the device. The engine calls it once
    // per frame with the frame's unscaled time.
    void update(double realSeconds);
    // Loopback only: the next `frames` frames of output, stereo interleaved floats in -1..1. Empty
    // (with an error) on any other output.
    std::vector<float> render(int frames);

    // Voices playing or paused, and how many of them have an OpenAL source (are heard).
    int voiceCount() const { return static_cast<int>(voices_.size()); }
    int audibleVoiceCount() const;

private:
    friend class AudioSource;
    friend class AudioListener;

    struct Voice {
        Ref<AudioSource> owner;
        AssetRef<AudioClip> clip;
        bool oneShot = false;
        float volumeScale = 1;
        double position = 0; // seconds into the clip
        bool paused = false; // by its source
        bool fresh = true;   // started this frame: advances from the next update on
        bool seek = false;   // position changed by hand; the device must follow
        unsigned source = 0; // OpenAL source, 0 while silent
        bool devicePaused = false;
        std::uint64_t serial = 0; // start order
    };
    struct Buffer {
        std::weak_ptr<const AudioClip> clip;
        unsigned buffer = 0;
    };

    // Used by AudioSource and AudioListener.
    void start(AudioSource& owner, const AssetRef<AudioClip>& clip, bool oneShot, float volumeScale,
               double position);
    void stop(const AudioSource& owner, bool oneShotsToo);
    void pause(const AudioSource& owner, bool paused);
    bool isPlaying(const AudioSource& owner) const;
    const Voice* mainVoice(const AudioSource& owner) const;
    void seek(const AudioSource& owner, double seconds);
    void destroyWhenDone(AudioSource& source);
    void addListener(AudioListener& listener);
    void removeListener(const AudioListener& listener);

    void release(Voice& voice);
    unsigned bufferFor(const AssetRef<AudioClip>& clip);
    void dropExpiredBuffers();
    void updateDevice();

    Config config_;
    Output output_ = Output::Silent;
    std::string deviceName_;
    std::unique_ptr<OpenAlDevice> device_;
    std::vector<Voice> voices_;
    std::vector<Ref<AudioListener>> listeners_;
    std::vector<Ref<AudioSource>> temporaries_;
    std::unordered_map<const AudioClip*, Buffer> buffers_;
    std::uint64_t serial_ = 0;
    std::uint64_t updates_ = 0;
    float volume_ = 1;
    bool paused_ = false;
    bool warnedSources_ = false;
    bool warnedVoices_ = false;
    bool warnedListeners_ = false;
};

// Registers AudioSource and AudioListener.
void registerAudioTypes(TypeRegistry& types);
// Registers the "clip" and "mixer" asset kinds, read from `audioDir` (data/audio).
void registerAudioAssets(AssetRegistry& assets, const std::filesystem::path& audioDir);

} // namespace engine
