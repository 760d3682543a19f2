/*
 * Plays and stops scene-wide effects through one shared instance. The static calls forward to that
 * instance with a fixed or given index, and the member functions check the index against the
 * scene's lists before touching a source or clip. A crash also sets a flag that update() turns
 * into a delayed second sound, so that part depends on the component being updated each frame.
 */
#include "game/core/soundManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/StaticState.h"
#include "engine/core/Time.h"

namespace game {

namespace {
const engine::StaticState::Registration registration{"soundManager", [] { soundManager::instance.reset(); }};
} // namespace

void soundManager::awake() {
    instance = this;
}

// A newer manager may already have replaced this one in awake(), so the shared reference is
// cleared only if it still points here.
void soundManager::onDestroy() {
    if (instance.get() == this) {
        instance.reset();
    }
}

void soundManager::start() {
    if (!taskClips.empty() && taskCompAS) {
        taskCompAS->setClip(taskClips[0]);
    }
}

void soundManager::update() {
    if (!boolNextSound) {
        return;
    }
    // With timeMax 0.5 and frames of 0.2 s, delta reaches 0.2, 0.4, then 0.6, so the follow-up
    // starts on the third frame. Zeroing delta afterwards gives the next crash the full wait.
    delta += engine::Time::deltaTime();
    if (delta > timeMax) {
        boolNextSound = false;
        playSoundsETC(3);
        delta = 0;
    }
}

// Returns null after logging for an index outside the list or an empty slot, so callers need only
// test the pointer.
engine::AudioSource* soundManager::source(int index, const char* operation) const {
    if (index < 0 || index >= static_cast<int>(etcSounds.size()) ||
        !etcSounds[static_cast<std::size_t>(index)]) {
        engine::Log::warning("soundManager on \"{}\": {} has no effect source {}", gameObject().path(),
                             operation, index);
        return nullptr;
    }
    return etcSounds[static_cast<std::size_t>(index)].get();
}

void soundManager::playSoundsETC(int index) {
    if (engine::AudioSource* s = source(index, "playSoundsETC")) {
        if (!s->isPlaying()) {
            s->play();
        }
    }
}

void soundManager::playSoundsETC(int index, const engine::Vector3& pos) {
    if (index < 0 || index >= static_cast<int>(aClips.size()) || !aClips[static_cast<std::size_t>(index)]) {
        engine::Log::warning("soundManager on \"{}\": no clip {} to play at a position", gameObject().path(),
                             index);
        return;
    }
    engine::AudioSource::playClipAtPoint(aClips[static_cast<std::size_t>(index)], pos);
}

void soundManager::stopSoundsETC(int index) {
    if (engine::AudioSource* s = source(index, "stopSoundsETC")) {
        if (s->isPlaying()) {
            s->stop();
        }
    }
}

void soundManager::playTaskCompSound() {
    if (!taskCompAS || taskCompAS->isPlaying() || taskClips.empty() || !taskClips[0]) {
        return;
    }
    taskCompAS->playOneShot(taskClips[0]);
}

int soundManager::getIndex(const std::vector<engine::AssetRef<engine::AudioClip>>& arr) const {
    (void)arr;
    return 0;
}

void soundManager::playErrorSound() {
    if (instance) {
        instance->playSoundsETC(0);
    }
}

void soundManager::playFuelSound() {
    if (instance) {
        instance->playSoundsETC(1);
    }
}

void soundManager::playGruntSound() {
    if (instance) {
        instance->playSoundsETC(2);
    }
}

void soundManager::playGeneSound(int i) {
    if (instance) {
        instance->playSoundsETC(i);
    }
}

void soundManager::playGeneSound(int i, const engine::Vector3& pos) {
    if (instance) {
        instance->playSoundsETC(i, pos);
    }
}

void soundManager::playCrashSound() {
    if (instance) {
        instance->playSoundsETC(4);
        instance->playSoundsETC(6);
        // A second crash during the wait leaves delta alone, so the one follow-up is timed from
        // the first crash.
        instance->boolNextSound = true;
    }
}

// Shares source 4 with the crash sound: while either is playing, a request for the other does not
// restart it.
void soundManager::playMissileFireSound() {
    if (instance) {
        instance->playSoundsETC(4);
    }
}

void soundManager::playNitroSound() {
    if (instance) {
        instance->playSoundsETC(5);
    }
}

void soundManager::stopNitroSound() {
    if (instance) {
        instance->stopSoundsETC(5);
    }
}

} // namespace game
