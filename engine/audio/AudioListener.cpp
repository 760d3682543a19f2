/*
 * Passes the global volume and pause on to the installed AudioSystem, and registers a listener
 * there for as long as it is enabled. Nothing is stored here, so each call looks the system up
 * again.
 */
#include "engine/audio/AudioListener.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

AudioSystem* audioFor(const char* operation) {
    AudioSystem* audio = AudioSystem::current();
    if (!audio) {
        Log::error("audio is not installed: AudioListener::{} has no effect", operation);
    }
    return audio;
}

} // namespace

void AudioListener::setVolume(float volume) {
    if (AudioSystem* audio = audioFor("setVolume")) {
        audio->setVolume(volume);
    }
}

float AudioListener::volume() {
    const AudioSystem* audio = audioFor("volume");
    return audio ? audio->volume() : 1.0f;
}

void AudioListener::setPause(bool paused) {
    if (AudioSystem* audio = audioFor("setPause")) {
        audio->setPause(paused);
    }
}

bool AudioListener::paused() {
    // Without audio this reads as not paused.
    const AudioSystem* audio = audioFor("paused");
    return audio && audio->paused();
}

// Asks for the system directly instead of through audioFor, so enabling a listener without audio
// installed logs no error.
void AudioListener::onEnable() {
    if (AudioSystem* audio = AudioSystem::current()) {
        audio->addListener(*this);
    }
}

void AudioListener::onDisable() {
    if (AudioSystem* audio = AudioSystem::current()) {
        audio->removeListener(*this);
    }
}

} // namespace engine
