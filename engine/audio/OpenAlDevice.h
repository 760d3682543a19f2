#pragma once
// The OpenAL Soft device and context behind AudioSystem, with plain handles so that no OpenAL header
// leaks out of this module. Handles are OpenAL names; 0 means none.
//
// Positions are in OpenAL's right-handed listener space: the listener stays at the origin looking
// down -z, and AudioSystem converts the engine's left-handed world into that space.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class AudioClip;

class OpenAlDevice {
public:
    enum class Kind {
        // The default output device, or the null device when `silentDriver` is set.
        Playback,
        // Rendered on demand with render(); no device, no thread, deterministic.
        Loopback,
    };
    struct Options {
        Kind kind = Kind::Playback;
        // Selects OpenAL Soft's null driver before the library starts (headless runs); it plays in
        // real time to nowhere and never waits for hardware.
        bool silentDriver = false;
        // Loopback output rate (Hz); the loopback output is stereo 32-bit float.
        int loopbackFrequency = 44100;
    };

    // Null, with `error` set, when no device or context can be made.
    static std::unique_ptr<OpenAlDevice> open(const Options& options, std::string& error);
    ~OpenAlDevice();
    OpenAlDevice(const OpenAlDevice&) = delete;
    OpenAlDevice& operator=(const OpenAlDevice&) = delete;

    const std::string& name() const { return name_; }
    Kind kind() const { return kind_; }

    // A buffer holding the clip's samples; 0 when OpenAL refuses it.
    unsigned createBuffer(const AudioClip& clip);
    void deleteBuffer(unsigned buffer);

    // Up to `maxSources` sources are made; 0 when none is free.
    unsigned acquireSource(int maxSources);
    // Stops the source, detaches its buffer and keeps it for reuse.
    void releaseSource(unsigned source);

    // Starts `buffer` on `source` at `offsetSeconds` into it.
    void start(unsigned source, unsigned buffer, double offsetSeconds, bool loop);
    void pause(unsigned source);
    void resume(unsigned source);
    void setOffset(unsigned source, double offsetSeconds);
    struct Params {
        float gain = 1;
        float pitch = 1;
        bool loop = false;
        // Direction of the sound from the listener, OpenAL axes; zero: straight through.
        float position[3] = {0, 0, 0};
        // How far the sound spreads around the listener: 0 a point in `position`'s direction, 1 (with
        // a unit `position`) all around. Distance attenuation is in `gain`, not here.
        float spread = 0;
    };
    void set(unsigned source, const Params& params);

    // Changes made between these two calls reach the mixer together (when OpenAL can defer them).
    void beginUpdate();
    void endUpdate();

    // Loopback only: mixes the next `frames` stereo frames into `out` (interleaved floats).
    void render(std::vector<float>& out, int frames);

    // The first OpenAL error since the last call, as text; empty when there was none.
    std::string takeError();

private:
    OpenAlDevice() = default;

    struct Handles;
    std::unique_ptr<Handles> handles_;
    bool hasRadius_ = false;
    std::string name_;
    Kind kind_ = Kind::Playback;
    std::vector<unsigned> sources_;
    std::vector<unsigned> freeSources_;
};

} // namespace engine
