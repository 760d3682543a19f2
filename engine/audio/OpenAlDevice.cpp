/*
 * Opens an OpenAL device with one context, for real-time playback or for loopback mixing on
 * request, and plays clips on a pool of reusable sources. open() makes the context current, and
 * the later source and buffer calls rely on that. A caller uploads samples with createBuffer(),
 * takes a source with acquireSource(), adjusts it with set(), plays it with start() and hands it
 * back with releaseSource() before deleting the buffer. sources_ lists every source made and
 * freeSources_ the idle ones among them.
 */
#include "engine/audio/OpenAlDevice.h"

#include "engine/audio/AudioClip.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <fmt/format.h>

#include <dlfcn.h>

#include <algorithm>
#include <cstdlib>

namespace engine {

namespace {

// ALSA's own error printer writes a line to stderr for every configuration step that fails, nine of
// them on a machine without a sound card, before the engine's one clean warning.
extern "C" void quietAlsaError(const char*, int, const char*, int, const char*, ...) {}

// OpenAL Soft loads ALSA itself at run time; the handler is set on the same library, which stays
// loaded for the process. Its own "(EE)" lines are quieted the same way unless a log level is asked for.
void quietSoundLibraries() {
    // The last argument 0 keeps a level that is already in the environment.
    setenv("ALSOFT_LOGLEVEL", "0", 0);
    using SetHandler = int (*)(void (*)(const char*, int, const char*, int, const char*, ...));
    // If the library or the symbol is not found, this step is skipped and opening goes on.
    if (void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL)) {
        if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"))) {
            set(&quietAlsaError);
        }
    }
}

} // namespace

// Extension functions are fetched at run time in open(). renderSamples is required for loopback,
// while the two update functions may stay null, which turns beginUpdate() and endUpdate() into
// no-ops.
struct OpenAlDevice::Handles {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    LPALCRENDERSAMPLESSOFT renderSamples = nullptr;
    LPALDEFERUPDATESSOFT deferUpdates = nullptr;
    LPALPROCESSUPDATESSOFT processUpdates = nullptr;
};

std::unique_ptr<OpenAlDevice> OpenAlDevice::open(const Options& options, std::string& error) {
    if (options.silentDriver) {
        // OpenAL Soft reads its driver list once, at its first call; this must come before it.
        setenv("ALSOFT_DRIVERS", "null", 1);
    } else {
        quietSoundLibraries();
    }
    std::unique_ptr<OpenAlDevice> self(new OpenAlDevice());
    self->handles_ = std::make_unique<Handles>();
    self->kind_ = options.kind;
    Handles& h = *self->handles_;

    std::vector<ALCint> attributes;
    if (options.kind == Kind::Loopback) {
        // The extension is queried on the null device because no device is open yet.
        if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
            error = "OpenAL has no loopback device (ALC_SOFT_loopback)";
            return nullptr;
        }
        auto openLoopback = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
            alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
        h.renderSamples =
            reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
        h.device = openLoopback ? openLoopback(nullptr) : nullptr;
        // Float output: 16-bit output is dithered, and silence must read as exact zeros.
        attributes = {ALC_FORMAT_CHANNELS_SOFT,
                      ALC_STEREO_SOFT,
                      ALC_FORMAT_TYPE_SOFT,
                      ALC_FLOAT_SOFT,
                      ALC_FREQUENCY,
                      options.loopbackFrequency,
                      0};
    } else {
        h.device = alcOpenDevice(nullptr);
    }
    if (!h.device || (options.kind == Kind::Loopback && !h.renderSamples)) {
        error = options.kind == Kind::Loopback ? "the loopback device cannot be opened"
                                               : "no audio output device can be opened";
        if (h.device) {
            alcCloseDevice(h.device);
        }
        return nullptr;
    }
    // Playback passes no attributes and takes the device's defaults. Loopback has to state its
    // format here, and render() relies on it being stereo float.
    h.context = alcCreateContext(h.device, attributes.empty() ? nullptr : attributes.data());
    if (!h.context || alcMakeContextCurrent(h.context) != ALC_TRUE) {
        error = fmt::format("no audio context on \"{}\" (ALC error 0x{:x})",
                            alcGetString(h.device, ALC_DEVICE_SPECIFIER), alcGetError(h.device));
        if (h.context) {
            alcDestroyContext(h.context);
        }
        alcCloseDevice(h.device);
        return nullptr;
    }
    const ALCchar* name = alcGetString(h.device, ALC_DEVICE_SPECIFIER);
    self->name_ = name ? name : "OpenAL";
    // AL extension queries need a current context, so this has to come after
    // alcMakeContextCurrent().
    if (alIsExtensionPresent("AL_SOFT_deferred_updates")) {
        h.deferUpdates = reinterpret_cast<LPALDEFERUPDATESSOFT>(alGetProcAddress("alDeferUpdatesSOFT"));
        h.processUpdates = reinterpret_cast<LPALPROCESSUPDATESSOFT>(alGetProcAddress("alProcessUpdatesSOFT"));
    }
    self->hasRadius_ = alIsExtensionPresent("AL_EXT_SOURCE_RADIUS") == AL_TRUE;
    // AudioSystem computes distance attenuation itself (it blends 2D and 3D sound); OpenAL only pans.
    alDistanceModel(AL_NONE);
    // A factor of 0 turns off Doppler shifts, so pitch follows only the AL_PITCH value from set().
    alDopplerFactor(0);
    // Drops errors left by the setup calls, so that the first takeError() does not report them.
    alGetError();
    return self;
}

OpenAlDevice::~OpenAlDevice() {
    Handles& h = *handles_;
    alcMakeContextCurrent(h.context);
    // Sources belong to the context, so they are stopped, detached and deleted while it is still
    // current. After that the context is released, then destroyed, and the device is closed last.
    if (!sources_.empty()) {
        for (ALuint s : sources_) {
            alSourceStop(s);
            alSourcei(s, AL_BUFFER, 0);
        }
        alDeleteSources(static_cast<ALsizei>(sources_.size()), sources_.data());
    }
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(h.context);
    alcCloseDevice(h.device);
}

unsigned OpenAlDevice::createBuffer(const AudioClip& clip) {
    // Clears any older error, so that the check below reflects alGenBuffers() alone.
    alGetError();
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    if (alGetError() != AL_NO_ERROR) {
        return 0;
    }
    const ALenum format = clip.channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
    // The size is in bytes: one second of stereo at 44100 Hz is 88200 samples, or 176400 bytes.
    // OpenAL copies the samples, so the clip need not outlive the buffer.
    alBufferData(buffer, format, clip.data().data(),
                 static_cast<ALsizei>(clip.data().size() * sizeof(std::int16_t)), clip.frequency());
    if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(1, &buffer);
        return 0;
    }
    return buffer;
}

// OpenAL refuses to delete a buffer that is still attached to a source, and that error is
// discarded here. Release the sources using it first.
void OpenAlDevice::deleteBuffer(unsigned buffer) {
    ALuint b = buffer;
    alDeleteBuffers(1, &b);
    alGetError();
}

unsigned OpenAlDevice::acquireSource(int maxSources) {
    // Idle sources are reused before the limit is looked at, so a lower maxSources does not shrink
    // the pool. A reused source keeps the gain, pitch and position of its last sound until set()
    // is called.
    if (!freeSources_.empty()) {
        const unsigned s = freeSources_.back();
        freeSources_.pop_back();
        return s;
    }
    if (static_cast<int>(sources_.size()) >= maxSources) {
        return 0;
    }
    alGetError();
    ALuint s = 0;
    alGenSources(1, &s);
    if (alGetError() != AL_NO_ERROR) {
        return 0;
    }
    // Mixer groups may raise a sound above its recorded level.
    alSourcef(s, AL_MAX_GAIN, 16.0f);
    // Positions count as offsets from the listener. This and the gain limit are set once and stay
    // with the source through reuse.
    alSourcei(s, AL_SOURCE_RELATIVE, AL_TRUE);
    sources_.push_back(s);
    return s;
}

// Call this once for each acquired source; a second call would list it twice and give two sounds
// the same source.
void OpenAlDevice::releaseSource(unsigned source) {
    alSourceStop(source);
    alSourcei(source, AL_BUFFER, 0);
    alGetError();
    freeSources_.push_back(source);
}

void OpenAlDevice::start(unsigned source, unsigned buffer, double offsetSeconds, bool loop) {
    // OpenAL does not allow the buffer of a playing or paused source to be changed, hence the stop
    // first. The offset is set before alSourcePlay() so that playback begins there.
    alSourceStop(source);
    alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
    alSourcei(source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    alSourcef(source, AL_SEC_OFFSET, static_cast<ALfloat>(offsetSeconds));
    alSourcePlay(source);
}

void OpenAlDevice::pause(unsigned source) {
    alSourcePause(source);
}

void OpenAlDevice::resume(unsigned source) {
    ALint state = 0;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    // alSourcePlay() restarts a source that is already playing and replays one that has finished,
    // so only a paused source is touched.
    if (state == AL_PAUSED) {
        alSourcePlay(source);
    }
}

void OpenAlDevice::setOffset(unsigned source, double offsetSeconds) {
    alSourcef(source, AL_SEC_OFFSET, static_cast<ALfloat>(offsetSeconds));
}

void OpenAlDevice::set(unsigned source, const Params& p) {
    alSourcef(source, AL_GAIN, p.gain);
    alSourcef(source, AL_PITCH, p.pitch);
    // Replaces the loop flag given to start(), so looping can change while the sound plays.
    alSourcei(source, AL_LOOPING, p.loop ? AL_TRUE : AL_FALSE);
    alSource3f(source, AL_POSITION, p.position[0], p.position[1], p.position[2]);
    // Without the radius extension, spread is ignored and the sound stays a point.
    if (hasRadius_) {
        alSourcef(source, AL_SOURCE_RADIUS, p.spread);
    }
}

// Needs a matching endUpdate(): once updates are deferred, changes stay pending until they are
// processed.
void OpenAlDevice::beginUpdate() {
    if (handles_->deferUpdates) {
        handles_->deferUpdates();
    }
}

void OpenAlDevice::endUpdate() {
    if (handles_->processUpdates) {
        handles_->processUpdates();
    }
}

void OpenAlDevice::render(std::vector<float>& out, int frames) {
    // Two floats per frame: 512 frames give 1024 values. A negative count gives an empty buffer,
    // and a playback device leaves the zeros in place.
    out.assign(static_cast<std::size_t>(std::max(frames, 0)) * 2, 0.0f);
    if (kind_ == Kind::Loopback && frames > 0) {
        handles_->renderSamples(handles_->device, out.data(), frames);
    }
}

std::string OpenAlDevice::takeError() {
    // alGetError() also clears the error, so the same one is not reported twice.
    const ALenum e = alGetError();
    if (e == AL_NO_ERROR) {
        return {};
    }
    const ALchar* text = alGetString(e);
    return text ? text : fmt::format("OpenAL error 0x{:x}", e);
}

} // namespace engine
