/*
 * Turns calls on a source into requests to the AudioSystem, which holds the playing voices; the
 * source itself keeps only its settings and a pending start time. Settings are stored as given, by
 * setters or scene data, and brought into range when read. Calls that start a sound log an error
 * when audio is not installed, while stopping, pausing and queries quietly do without it. To start
 * partway into a clip, call setClip, then setTime, then play.
 */
#include "engine/audio/AudioSource.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"

#include <algorithm>
#include <cmath>
#include <typeindex>

namespace engine {

namespace {

AudioSystem* audioFor(const char* operation) {
    AudioSystem* audio = AudioSystem::current();
    if (!audio) {
        Log::error("audio is not installed: {} does nothing", operation);
    }
    return audio;
}

// NaN needs its own test because std::clamp would return it unchanged.
float clampedOr(float value, float low, float high, float fallback) {
    return std::isnan(value) ? fallback : std::clamp(value, low, high);
}

} // namespace

bool AudioSource::canPlay(const char* operation) const {
    if (!isActiveAndEnabled()) {
        Log::warning("cannot {} on the audio source of \"{}\": it is disabled or its object is inactive",
                     operation, gameObject().path());
        return false;
    }
    return true;
}

void AudioSource::play() {
    if (!canPlay("play")) {
        return;
    }
    AudioSystem* audio = audioFor("play");
    if (!audio) {
        return;
    }
    // The start time is used up by this call, so the next play() begins at 0 unless setTime is
    // called again.
    const double at = std::exchange(startAt_, 0.0);
    if (!clip_) {
        // Playing with no clip ends the current one. stop() passes true instead, to end the
        // one-shots as well.
        audio->stop(*this, false);
        return;
    }
    audio->start(*this, clip_, false, 1, at);
}

void AudioSource::playOneShot(const AssetRef<AudioClip>& clip, float volumeScale) {
    if (!clip) {
        Log::warning("playOneShot on \"{}\" was given no clip", gameObject().path());
        return;
    }
    if (!canPlay("play a one-shot")) {
        return;
    }
    if (AudioSystem* audio = audioFor("playOneShot")) {
        // Starts at 0 and leaves startAt_ for the next play().
        audio->start(*this, clip, true, volumeScale, 0);
    }
}

void AudioSource::stop() {
    startAt_ = 0;
    if (AudioSystem* audio = AudioSystem::current()) {
        audio->stop(*this, true);
    }
}

void AudioSource::pause() {
    if (AudioSystem* audio = AudioSystem::current()) {
        audio->pause(*this, true);
    }
}

void AudioSource::unPause() {
    if (AudioSystem* audio = AudioSystem::current()) {
        audio->pause(*this, false);
    }
}

bool AudioSource::isPlaying() const {
    const AudioSystem* audio = AudioSystem::current();
    return audio && audio->isPlaying(*this);
}

float AudioSource::time() const {
    const AudioSystem* audio = AudioSystem::current();
    // With no main voice the pending start time is returned, so a value given to setTime can be
    // read back before play().
    if (const auto* voice = audio ? audio->mainVoice(*this) : nullptr) {
        return static_cast<float>(voice->position);
    }
    return static_cast<float>(startAt_);
}

void AudioSource::setTime(float seconds) {
    if (!std::isfinite(seconds)) {
        Log::error("audio source \"{}\": time {} refused", gameObject().path(), seconds);
        return;
    }
    AudioSystem* audio = AudioSystem::current();
    if (audio && audio->mainVoice(*this)) {
        audio->seek(*this, seconds);
        return;
    }
    // The limit comes from the current clip: 5 s on a 2 s clip is stored as 2, and without a clip
    // the result is 0.
    startAt_ = std::clamp(static_cast<double>(seconds), 0.0, clip_ ? clip_->lengthSeconds() : 0.0);
}

void AudioSource::setClip(AssetRef<AudioClip> clip) {
    // Assigning the same clip again neither interrupts playback nor loses the pending start time.
    if (clip != clip_) {
        if (AudioSystem* audio = AudioSystem::current()) {
            audio->stop(*this, false);
        }
        startAt_ = 0;
    }
    clip_ = std::move(clip);
}

void AudioSource::playClipAtPoint(const AssetRef<AudioClip>& clip, const Vector3& position, float volume) {
    AudioSystem* audio = audioFor("playClipAtPoint");
    if (!audio) {
        return;
    }
    if (!clip) {
        Log::warning("playClipAtPoint was given no clip");
        return;
    }
    // The checks all come before the holder is created, so a refused call leaves no stray object
    // in the scene.
    if (!Engine::current().types().find(std::type_index(typeid(AudioSource)))) {
        Log::error("playClipAtPoint needs the AudioSource type registered (registerAudioTypes)");
        return;
    }
    GameObject& holder = GameObject::create("One shot audio");
    holder.transform().setPosition(position);
    // The new source has no clip yet, so an onEnable during addComponent starts nothing; play()
    // below does it once the fields are set.
    auto& source = holder.addComponent<AudioSource>();
    source.clip_ = clip;
    source.volume_ = volume;
    source.spatialBlend_ = 1;
    source.play();
    audio->destroyWhenDone(source);
}

float AudioSource::volume() const {
    return clampedOr(volume_, 0, 1, 0);
}

float AudioSource::pitch() const {
    return clampedOr(pitch_, 0, 3, 1);
}

float AudioSource::spatialBlend() const {
    return clampedOr(spatialBlend_, 0, 1, 0);
}

float AudioSource::minDistance() const {
    return clampedOr(minDistance_, 0.01f, 1e6f, 1);
}

float AudioSource::maxDistance() const {
    // Never less than minDistance(): a minimum of 10 with a maximum of 5 gives 10.
    return std::max(minDistance(), clampedOr(maxDistance_, 0.01f, 1e9f, 500));
}

void AudioSource::onEnable() {
    // Without the clip test, play() would discard a start time set before the clip was assigned.
    if (playOnAwake_ && clip_) {
        play();
    }
}

void AudioSource::onDisable() {
    // Also clears the pending start time, so a source enabled again starts its clip from 0 unless
    // setTime is called in between.
    stop();
}

} // namespace engine
