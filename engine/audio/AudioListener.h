#pragma once
// The ears of the scene, usually on the main camera: 3D sources are heard from this object's
// position and orientation. One enabled listener is used (the first one enabled); with none, sounds
// are heard from the world origin facing +z.
//
// The global volume and pause belong to the audio output as a whole and outlive scenes:
//   AudioListener::setVolume(0)    silences every source (except those that ignore listener volume)
//   AudioListener::setPause(true)  holds every source where it is (except those that ignore listener
//                                  pause); their isPlaying stays true and they continue on false.

#include "engine/core/Component.h"

namespace engine {

class AudioListener final : public Component {
public:
    // 0..1; values outside are clamped, NaN is refused with an error.
    static void setVolume(float volume);
    // 1 (with a logged error) when audio is not installed.
    static float volume();
    static void setPause(bool paused);
    static bool paused();

    template <class D>
    static void describe(D&) {}

protected:
    void onEnable() override;
    void onDisable() override;
};

} // namespace engine
