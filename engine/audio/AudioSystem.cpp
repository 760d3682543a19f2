/*
 * Keeps each sound as a timed voice and mirrors those voices onto OpenAL sources. start() appends
 * a voice, update() moves and ends voices on the CPU, and updateDevice() then hands out sources
 * and pushes gain, pitch and direction. Since the position lives in the voice and not in the
 * device, a voice can wait without a source and join in later at the right place. voices_ stays in
 * start order, and both eviction and the handing out of sources depend on that. Uploaded clips are
 * shared through buffers_, which is keyed by clip address and checked against a weak reference.
 */
#include "engine/audio/AudioSystem.h"

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/OpenAlDevice.h"
#include "engine/core/AssetRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"

#include <algorithm>
#include <cmath>

namespace engine {

AudioSystem& AudioSystem::install(Engine& engine) {
    if (AudioSystem* existing = engine.service<AudioSystem>()) {
        return *existing;
    }
    Config config;
    config.headless = engine.config().headless;
    return install(engine, config);
}

AudioSystem& AudioSystem::install(Engine& engine, const Config& config) {
    // A second install returns the first service and ignores the new config, so the asset kinds
    // and the per-frame system are added once.
    if (AudioSystem* existing = engine.service<AudioSystem>()) {
        return *existing;
    }
    AudioSystem& audio = engine.setService(std::make_unique<AudioSystem>(config));
    registerAudioAssets(engine.assets(), engine.config().contentDir / "audio");
    // The lambda holds references to the service and the engine, so both must outlive the
    // registered system.
    engine.addSystem(SystemPhase::Render, SystemRank::Audio, "audio",
                     [&audio, &engine] { audio.update(engine.clock().unscaledDeltaTime()); });
    return audio;
}

AudioSystem* AudioSystem::current() {
    Engine* engine = Engine::currentOrNull();
    return engine ? engine->service<AudioSystem>() : nullptr;
}

AudioSystem::AudioSystem(const Config& config) : config_(config) {
    // At least one voice must be allowed: start() takes voices_.begin() as its victim when the
    // list is full, which needs a list that isn't empty.
    config_.maxSources = std::clamp(config_.maxSources, 1, 255);
    config_.maxVoices = std::clamp(config_.maxVoices, 1, 4096);
    if (config_.output == Output::Silent) {
        deviceName_ = "none";
        return;
    }
    OpenAlDevice::Options options;
    options.kind =
        config_.output == Output::Loopback ? OpenAlDevice::Kind::Loopback : OpenAlDevice::Kind::Playback;
    options.silentDriver = config_.headless;
    options.loopbackFrequency =
        std::clamp(config_.loopbackFrequency, AudioClip::MinFrequency, AudioClip::MaxFrequency);
    std::string error;
    device_ = OpenAlDevice::open(options, error);
    if (!device_) {
        Log::warning("audio: {}; the game runs silently", error);
        deviceName_ = "none";
        return;
    }
    // output_ leaves its initial Silent only once a device is open, so any other value implies
    // that device_ is set. render() relies on this.
    output_ = config_.output;
    deviceName_ = device_->name();
    if (!config_.headless) {
        Log::info("audio output: {}", deviceName_);
    }
}

AudioSystem::~AudioSystem() {
    // Sources go before buffers, because OpenAL refuses to delete a buffer that a source still
    // uses.
    for (Voice& v : voices_) {
        release(v);
    }
    voices_.clear();
    if (device_) {
        for (auto& [clip, entry] : buffers_) {
            if (entry.buffer) {
                device_->deleteBuffer(entry.buffer);
            }
        }
    }
}

void AudioSystem::setVolume(float volume) {
    // std::clamp passes NaN through, and it would then spread into the gain of each voice that
    // follows the listener volume.
    if (std::isnan(volume)) {
        Log::error("listener volume NaN refused; it stays {}", volume_);
        return;
    }
    volume_ = std::clamp(volume, 0.0f, 1.0f);
}

int AudioSystem::audibleVoiceCount() const {
    return static_cast<int>(
        std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.source != 0; }));
}

// Voices ----------------------------------------------------------------------------------------

void AudioSystem::start(AudioSource& owner, const AssetRef<AudioClip>& clip, bool oneShot, float volumeScale,
                        double position) {
    // A source has at most one main voice, while its one-shots pile up. Stopping the old one
    // before the limit is checked frees its slot, so a restart at the limit evicts nobody else.
    if (!oneShot) {
        stop(owner, false);
    }
    if (static_cast<int>(voices_.size()) >= config_.maxVoices) {
        // New voices go to the back and erasing keeps the order, so the first match is the oldest.
        // With one-shots at indexes 3 and 9, index 3 goes.
        auto victim = std::find_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.oneShot; });
        if (victim == voices_.end()) {
            victim = voices_.begin();
        }
        if (!warnedVoices_) {
            warnedVoices_ = true;
            Log::warning("audio: more than {} sounds at once; the oldest make way", config_.maxVoices);
        }
        release(*victim);
        voices_.erase(victim);
    }
    Voice v;
    v.owner = Ref<AudioSource>(owner);
    v.clip = clip;
    v.oneShot = oneShot;
    // A NaN scale becomes silence, but the voice still runs and ends on time.
    v.volumeScale = std::isnan(volumeScale) ? 0.0f : std::clamp(volumeScale, 0.0f, 1.0f);
    // The clip must not be null. A start at or past the end is allowed: the next update() ends
    // that voice, or wraps it to 0 if it loops.
    v.position = std::clamp(position, 0.0, clip->lengthSeconds());
    v.serial = ++serial_;
    voices_.push_back(std::move(v));
}

void AudioSystem::stop(const AudioSource& owner, bool oneShotsToo) {
    for (auto it = voices_.begin(); it != voices_.end();) {
        if (it->owner.get() == &owner && (oneShotsToo || !it->oneShot)) {
            release(*it);
            it = voices_.erase(it);
        } else {
            ++it;
        }
    }
}

void AudioSystem::pause(const AudioSource& owner, bool paused) {
    for (Voice& v : voices_) {
        // Sets the flag on the main voice and the one-shots alike. The device hears of it in
        // updateDevice(), which compares the flag with devicePaused.
        if (v.owner.get() == &owner) {
            v.paused = paused;
        }
    }
}

bool AudioSystem::isPlaying(const AudioSource& owner) const {
    // Looks at the source's own pause only, so voices held by the global pause still count as
    // playing.
    return std::any_of(voices_.begin(), voices_.end(),
                       [&](const Voice& v) { return v.owner.get() == &owner && !v.paused; });
}

// The pointer leads into voices_, so it is good only until the next call that adds or removes a
// voice.
const AudioSystem::Voice* AudioSystem::mainVoice(const AudioSource& owner) const {
    for (const Voice& v : voices_) {
        if (v.owner.get() == &owner && !v.oneShot) {
            return &v;
        }
    }
    return nullptr;
}

void AudioSystem::seek(const AudioSource& owner, double seconds) {
    for (Voice& v : voices_) {
        if (v.owner.get() == &owner && !v.oneShot) {
            v.position = std::clamp(seconds, 0.0, v.clip->lengthSeconds());
            // A voice that has no source yet needs no extra step, since it will be started at this
            // position anyway.
            v.seek = true;
        }
    }
}

// The sound must be started before the next update(), which destroys the object as soon as no
// voice belongs to it.
void AudioSystem::destroyWhenDone(AudioSource& source) {
    temporaries_.emplace_back(source);
}

void AudioSystem::addListener(AudioListener& listener) {
    listeners_.emplace_back(listener);
}

void AudioSystem::removeListener(const AudioListener& listener) {
    // Also clears out references whose listener is already gone.
    std::erase_if(listeners_, [&](const Ref<AudioListener>& r) { return !r || r.get() == &listener; });
}

void AudioSystem::release(Voice& voice) {
    if (voice.source && device_) {
        device_->releaseSource(voice.source);
    }
    // Zeroing the handle makes a second release of the same voice do nothing.
    voice.source = 0;
}

// The frame ---------------------------------------------------------------------------------------

void AudioSystem::update(double realSeconds) {
    ++updates_;
    // Written as a negated test so that NaN is caught along with negative times. A NaN position
    // would never compare as past the end, and the voice would never finish.
    if (!(realSeconds >= 0)) {
        realSeconds = 0;
    }
    for (auto it = voices_.begin(); it != voices_.end();) {
        Voice& v = *it;
        const AudioSource* owner = v.owner.get();
        bool ended = owner == nullptr;
        if (owner) {
            const bool held = v.paused || (paused_ && !owner->ignoreListenerPause());
            // A sound started during a 0.016 s frame stays at its start position here and moves
            // with the next update, so it isn't charged for time before it began. At pitch 2, 0.5
            // s of real time moves it 1 s through the clip.
            if (!v.fresh && !held) {
                v.position += realSeconds * owner->pitch();
            }
            v.fresh = false;
            const double length = v.clip->lengthSeconds();
            if (v.position >= length) {
                if (!v.oneShot && owner->loop() && length > 0) {
                    // fmod keeps the overshoot, so the loop stays in time: a 2 s clip at 2.03 s
                    // goes on from 0.03 s, and a long frame may skip several rounds.
                    v.position = std::fmod(v.position, length);
                } else {
                    ended = true;
                }
            }
        }
        if (ended) {
            release(v);
            it = voices_.erase(it);
        } else {
            ++it;
        }
    }

    // Objects made by playClipAtPoint go once their sound has ended.
    Engine* engine = Engine::currentOrNull();
    // Runs after the voice pass, so a sound that ended in this update no longer holds its object.
    // A paused voice still does, and with no current engine the entry waits for a later update.
    std::erase_if(temporaries_, [&](const Ref<AudioSource>& ref) {
        AudioSource* source = ref.get();
        if (!source) {
            return true;
        }
        const bool sounding = std::any_of(voices_.begin(), voices_.end(),
                                          [&](const Voice& v) { return v.owner.get() == source; });
        if (sounding || !engine) {
            return false;
        }
        engine->destroy(source->gameObject());
        return true;
    });

    if (device_) {
        updateDevice();
        // The sweep only frees memory, so it can be rare: about every two seconds at 60 updates
        // per second.
        if (updates_ % 128 == 0) {
            dropExpiredBuffers();
        }
    }
}

void AudioSystem::updateDevice() {
    Vector3 earPosition;
    Quaternion earRotation;
    // Dead references must go before front() is used below. A disabled listener is removed, not
    // skipped, so it must be added again to be heard from.
    std::erase_if(listeners_, [](const Ref<AudioListener>& r) { return !r || !r->isActiveAndEnabled(); });
    if (!listeners_.empty()) {
        const Transform& ear = listeners_.front()->transform();
        earPosition = ear.position();
        earRotation = ear.rotation();
    }
    if (listeners_.size() > 1 && !warnedListeners_) {
        Log::warning("audio: {} listeners are enabled; sounds are heard from \"{}\" only", listeners_.size(),
                     listeners_.front()->gameObject().path());
    }
    // Cleared once one listener or none is left, so the warning comes back if the clash does.
    warnedListeners_ = listeners_.size() > 1;
    const Quaternion toEar = Quaternion::inverse(earRotation);

    device_->beginUpdate();
    for (Voice& v : voices_) {
        // update() has just dropped the voices without an owner, which is what allows this
        // dereference.
        const AudioSource& s = *v.owner;
        const bool held = v.paused || (paused_ && !s.ignoreListenerPause());
        const bool loop = !v.oneShot && s.loop();
        if (!v.source) {
            // Held voices wait for a source until they run, so nothing leaks out before the pause.
            if (held) {
                continue;
            }
            const unsigned buffer = bufferFor(v.clip);
            if (!buffer) {
                continue;
            }
            // Voices without a source ask again each frame, oldest first. One that waited 1.5 s at
            // pitch 1 is started 1.5 s into its clip.
            v.source = device_->acquireSource(config_.maxSources);
            if (!v.source) {
                if (!warnedSources_) {
                    warnedSources_ = true;
                    Log::warning("audio: more than {} sounds at once; the newest are silent until others end",
                                 config_.maxSources);
                }
                continue;
            }
            device_->start(v.source, buffer, v.position, loop);
            v.seek = false;
            v.devicePaused = false;
        } else if (v.seek) {
            // The device otherwise runs by its own clock; the offset is written only after a seek.
            device_->setOffset(v.source, v.position);
            v.seek = false;
        }

        OpenAlDevice::Params p;
        p.pitch = s.pitch();
        p.loop = loop;
        float gain = s.mute() ? 0.0f : s.volume() * v.volumeScale * s.output().gain();
        if (!s.ignoreListenerVolume()) {
            gain *= volume_;
        }
        if (const float blend = s.spatialBlend(); blend > 0) {
            const Vector3 offset = toEar * (s.transform().position() - earPosition);
            const float distance = offset.magnitude();
            const float nearest = s.minDistance();
            // Full level up to minDistance(), then falling with distance: with a minimum of 1, a
            // distance of 4 gives 0.25. Past maxDistance() the level stops falling but does not
            // reach zero. With a blend of 0.5, that 0.25 becomes 0.625.
            const float attenuation = nearest / std::clamp(distance, nearest, s.maxDistance());
            gain *= (1 - blend) + blend * attenuation;
            // Only the direction is passed on, as a unit vector, since distance is already in the
            // gain. A sound right at the ear has no direction to divide out.
            if (distance > 1e-4f) {
                // OpenAL looks down -z; the engine's forward is +z.
                p.position[0] = offset.x / distance;
                p.position[1] = offset.y / distance;
                p.position[2] = -offset.z / distance;
                p.spread = 1 - blend;
            }
        }
        p.gain = gain;
        device_->set(v.source, p);
        if (held != v.devicePaused) {
            if (held) {
                device_->pause(v.source);
            } else {
                device_->resume(v.source);
            }
            v.devicePaused = held;
        }
    }
    device_->endUpdate();
    if (std::string error = device_->takeError(); !error.empty()) {
        Log::warning("audio: OpenAL reported {}", error);
    }
}

unsigned AudioSystem::bufferFor(const AssetRef<AudioClip>& clip) {
    auto it = buffers_.find(clip.get());
    if (it != buffers_.end()) {
        // lock() gives null for a clip that is gone, so a stale entry can't match the live clip
        // being asked for.
        if (it->second.clip.lock() == clip) {
            return it->second.buffer;
        }
        // Another clip now lives at the address of one that is gone.
        if (it->second.buffer) {
            device_->deleteBuffer(it->second.buffer);
        }
        buffers_.erase(it);
    }
    const unsigned buffer = device_->createBuffer(*clip);
    if (!buffer) {
        Log::warning("audio: clip \"{}\" cannot be handed to OpenAL; it plays silently", clip->name());
    }
    // A failed upload is stored as 0 too, so it is neither retried nor logged again on each frame.
    buffers_[clip.get()] = Buffer{clip, buffer};
    return buffer;
}

void AudioSystem::dropExpiredBuffers() {
    for (auto it = buffers_.begin(); it != buffers_.end();) {
        // Voices hold strong references to their clips, so an expired entry belongs to no voice.
        if (it->second.clip.expired()) {
            if (it->second.buffer) {
                device_->deleteBuffer(it->second.buffer);
            }
            it = buffers_.erase(it);
        } else {
            ++it;
        }
    }
}

std::vector<float> AudioSystem::render(int frames) {
    std::vector<float> out;
    if (output_ != Output::Loopback) {
        Log::error("audio: render() needs the loopback output");
        return out;
    }
    device_->render(out, frames);
    return out;
}

// Registration ------------------------------------------------------------------------------------

void registerAudioTypes(TypeRegistry& types) {
    if (!types.find("AudioSource")) {
        types.add<AudioSource>("AudioSource");
    }
    if (!types.find("AudioListener")) {
        types.add<AudioListener>("AudioListener");
    }
}

void registerAudioAssets(AssetRegistry& assets, const std::filesystem::path& audioDir) {
    // The loaders run later, so they keep their own copy of the path; install() passes a
    // temporary.
    assets.registerKind(std::string(AudioClip::kind),
                        [audioDir](const std::string& name) { return AudioClip::load(audioDir, name); });
    assets.registerKind(std::string(AudioMixer::kind),
                        [audioDir](const std::string& name) { return AudioMixer::load(audioDir, name); });
}

} // namespace engine
