#pragma once
// Plays clips from an object. One clip at a time through play() (looping or not), plus any number of
// overlapping one-shots. Playback runs in real time, whatever the time scale: a 1 s clip ends after
// 1 s of real time even at time scale 0.001. A source stops everything when it is disabled or its
// object is deactivated; with playOnAwake it starts its clip each time it becomes enabled and
// active. Without an audio device the source still plays silently, with the same timing.
//
// Fields, as scene data names them:
//   clip                  the clip play() plays (a clip asset name)
//   playOnAwake           start the clip when enabled (default true)
//   loop                  the clip repeats until stopped (one-shots never loop)
//   volume                0..1 (default 1)
//   pitch                 playback speed 0..3 (default 1): 2 plays an octave higher and ends in half the time
//   mute                  silent but still playing and advancing
//   spatialBlend          0: heard as is, wherever the source is; 1: placed at the object's position
//                         and attenuated by distance; in between a mix of both
//   minDistance           metres within which a 3D sound is at full volume (default 1)
//   maxDistance           metres beyond which it gets no quieter (default 500); the gain between
//                         them is minDistance / distance
//   output                the mixer group it sends to, "Mixer/Group"; null: straight to the output
//   ignoreListenerPause   keeps playing while AudioListener::setPause(true) holds everything else
//   ignoreListenerVolume  not scaled by AudioListener::setVolume
// Values outside the ranges above are clamped when used.

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixerGroup.h"
#include "engine/core/Asset.h"
#include "engine/core/Component.h"
#include "engine/math/Vector3.h"

namespace engine {

class AudioSource final : public Component {
public:
    AudioSource() = default;

    // Plays `clip` from the start (restarting it when it already plays). Logs a warning and does
    // nothing when the source is disabled or its object is inactive.
    void play();
    // Plays `clip` once more on top of whatever this source plays; volumeScale 0..1 multiplies the
    // source volume. Same conditions as play(); a null clip is a warning.
    void playOneShot(const AssetRef<AudioClip>& clip, float volumeScale = 1);
    // Stops the clip and every one-shot of this source.
    void stop();
    // Holds the clip and the one-shots where they are; unPause continues them.
    void pause();
    void unPause();
    // True while the clip or a one-shot plays; false while paused or stopped.
    bool isPlaying() const;
    // Seconds into the clip (0 when it is not playing). Setting it seeks (clamped to the clip); set
    // before play(), it is where the next play() starts.
    float time() const;
    void setTime(float seconds);

    // Plays `clip` once at `position` from a temporary object "One shot audio" (a 3D source), which
    // is destroyed once the clip has played. volume 0..1.
    static void playClipAtPoint(const AssetRef<AudioClip>& clip, const Vector3& position, float volume = 1);

    const AssetRef<AudioClip>& clip() const { return clip_; }
    // A different clip stops the one playing.
    void setClip(AssetRef<AudioClip> clip);
    bool playOnAwake() const { return playOnAwake_; }
    void setPlayOnAwake(bool on) { playOnAwake_ = on; }
    bool loop() const { return loop_; }
    void setLoop(bool on) { loop_ = on; }
    float volume() const;
    void setVolume(float volume) { volume_ = volume; }
    float pitch() const;
    void setPitch(float pitch) { pitch_ = pitch; }
    bool mute() const { return mute_; }
    void setMute(bool on) { mute_ = on; }
    float spatialBlend() const;
    void setSpatialBlend(float blend) { spatialBlend_ = blend; }
    float minDistance() const;
    void setMinDistance(float metres) { minDistance_ = metres; }
    float maxDistance() const;
    void setMaxDistance(float metres) { maxDistance_ = metres; }
    const AudioMixerGroup& output() const { return output_; }
    void setOutput(AudioMixerGroup group) { output_ = std::move(group); }
    bool ignoreListenerPause() const { return ignoreListenerPause_; }
    void setIgnoreListenerPause(bool on) { ignoreListenerPause_ = on; }
    bool ignoreListenerVolume() const { return ignoreListenerVolume_; }
    void setIgnoreListenerVolume(bool on) { ignoreListenerVolume_ = on; }

    template <class D>
    static void describe(D& d) {
        d.field("clip", &AudioSource::clip_);
        d.field("playOnAwake", &AudioSource::playOnAwake_);
        d.field("loop", &AudioSource::loop_);
        d.field("volume", &AudioSource::volume_);
        d.field("pitch", &AudioSource::pitch_);
        d.field("mute", &AudioSource::mute_);
        d.field("spatialBlend", &AudioSource::spatialBlend_);
        d.field("minDistance", &AudioSource::minDistance_);
        d.field("maxDistance", &AudioSource::maxDistance_);
        d.field("output", &AudioSource::output_);
        d.field("ignoreListenerPause", &AudioSource::ignoreListenerPause_);
        d.field("ignoreListenerVolume", &AudioSource::ignoreListenerVolume_);
        d.method("play", &AudioSource::play);
        d.method("stop", &AudioSource::stop);
        d.method("pause", &AudioSource::pause);
        d.method("unPause", &AudioSource::unPause);
    }

protected:
    void onEnable() override;
    void onDisable() override;

private:
    friend class AudioSystem;
    // Fails (with the warning) when the source cannot play now.
    bool canPlay(const char* operation) const;

    AssetRef<AudioClip> clip_;
    bool playOnAwake_ = true;
    bool loop_ = false;
    float volume_ = 1;
    float pitch_ = 1;
    bool mute_ = false;
    float spatialBlend_ = 0;
    float minDistance_ = 1;
    float maxDistance_ = 500;
    AudioMixerGroup output_;
    bool ignoreListenerPause_ = false;
    bool ignoreListenerVolume_ = false;
    // Where the next play() starts (seconds), set by setTime while nothing plays.
    double startAt_ = 0;
};

} // namespace engine
