#pragma once
// The gameplay scene's effect sounds that belong to no particular object. Callers use the static
// operations, which do nothing when the scene has no sound manager, so every mode can call them
// unconditionally. It does not consult the sound setting: silence comes from the listener volume.
//
// Effect sources by index: 0 error, 1 refuel, 2 grunt, 3 the crash follow-up, 4 crash and missile,
// 5 nitro, 6 crash; any index for playGeneSound.

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Asset.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"

#include <vector>

namespace game {

class soundManager : public engine::Component {
public:
    // The latest sound manager created.
    inline static engine::Ref<soundManager> instance;

    std::vector<engine::AssetRef<engine::AudioClip>> taskClips;
    engine::Ref<engine::AudioSource> taskCompAS;
    std::vector<engine::Ref<engine::AudioSource>> etcSounds;
    std::vector<engine::AssetRef<engine::AudioClip>> aClips;
    bool boolNextSound = false;
    // Game seconds between a crash and its follow-up sound.
    float timeMax = 0.5f;
    float delta = 0;

    template <class D>
    static void describe(D& d) {
        d.field("taskClips", &soundManager::taskClips);
        d.field("taskCompAS", &soundManager::taskCompAS);
        d.field("etcSounds", &soundManager::etcSounds);
        d.field("aClips", &soundManager::aClips);
        d.field("boolNextSound", &soundManager::boolNextSound);
        d.field("timeMax", &soundManager::timeMax);
        d.field("delta", &soundManager::delta);
        d.method("playSoundsETC", static_cast<void (soundManager::*)(int)>(&soundManager::playSoundsETC));
        d.method("stopSoundsETC", &soundManager::stopSoundsETC);
        d.method("playTaskCompSound", &soundManager::playTaskCompSound);
    }

    // Starts etcSounds[index] unless it already plays (a playing sound is not restarted).
    void playSoundsETC(int index);
    // aClips[index] once at a world position.
    void playSoundsETC(int index, const engine::Vector3& pos);
    void stopSoundsETC(int index);
    void playTaskCompSound();
    int getIndex(const std::vector<engine::AssetRef<engine::AudioClip>>& arr) const;

    static void playErrorSound();
    static void playFuelSound();
    static void playGruntSound();
    static void playGeneSound(int i);
    static void playGeneSound(int i, const engine::Vector3& pos);
    // Sources 4 and 6 now, source 3 about timeMax game seconds later (one follow-up at a time).
    static void playCrashSound();
    static void playMissileFireSound();
    static void playNitroSound();
    static void stopNitroSound();

protected:
    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;

private:
    engine::AudioSource* source(int index, const char* operation) const;
};

} // namespace game
