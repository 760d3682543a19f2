#pragma once
// Makes clips from a small description: tracks of notes played by an oscillator (sine, square, saw,
// triangle) or by noise, each note shaped by an attack/decay/sustain/release envelope, with optional
// pitch slides, vibrato, tremolo and a filter per track. The same description always gives the same
// samples (noise comes from a seeded generator). docs/audio-format.md describes the JSON.

#include "engine/audio/AudioClip.h"
#include "engine/core/Serialization.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class ClipSynthesizer {
public:
    // Limits that keep a description from outside within reason.
    static constexpr double MaxLength = 30;        // seconds of clip, release tails included
    static constexpr double MaxSoundingTime = 300; // seconds of all notes added up
    static constexpr std::size_t MaxTracks = 32;
    static constexpr std::size_t MaxNotesPerTrack = 1024;
    static constexpr double MinNoteFrequency = 20; // Hz; the top is half the sample rate

    enum class Wave { Sine, Square, Saw, Triangle, Noise };
    enum class FilterType { None, LowPass, HighPass, BandPass };

    // Seconds, except sustain: a level 0..1 held from the end of the decay until the note is released.
    struct Envelope {
        double attack = 0.005;
        double decay = 0;
        double sustain = 1;
        double release = 0.02;
    };
    struct Note {
        bool rest = false;
        double frequency = 0; // Hz; 0 for rests and noise
        double slideTo = 0;   // Hz reached at the release (exponential glide); 0: no slide
        double duration = 0;  // seconds until the next note of the track starts
        double hold = 0;      // seconds the note is held before its release
        double volume = 1;    // 0..1
        double release = -1;  // seconds; negative: the track envelope's release
    };
    // rate in Hz; depth in semitones (vibrato) or as a fraction of the level 0..1 (tremolo).
    struct Modulation {
        double rate = 0;
        double depth = 0;
    };
    struct Filter {
        FilterType type = FilterType::None;
        double cutoff = 1000; // Hz, below half the sample rate
        double q = 0.7071;    // resonance, 0.1..20
    };
    struct Track {
        Wave wave = Wave::Sine;
        double duty = 0.5; // square waves: fraction of the period spent high
        double volume = 1; // 0..1
        double pan = 0;    // -1 left .. 1 right (stereo clips)
        double start = 0;  // seconds from the clip start to the first note
        Envelope envelope;
        Modulation vibrato;
        Modulation tremolo;
        Filter filter;
        std::vector<Note> notes;
    };
    struct Description {
        int frequency = 44100; // sample rate, Hz
        int channels = 1;
        double peak = 0.8; // the loudest sample is scaled to this level, 0..1
        // Seconds; none: until the last release ends (or, when looping, the end of the last note).
        std::optional<double> length;
        // Sound past the end wraps around to the start, so the clip loops without a seam.
        bool loop = false;
        std::uint32_t seed = 1;
        std::vector<Track> tracks;
    };

    // Throws LoadError naming `file` and the key for anything unknown, mistyped or out of range.
    static Description parse(const Json& document, const std::string& file);
    // Interleaved 16-bit samples of a parsed description.
    static std::vector<std::int16_t> render(const Description& description);
    static std::shared_ptr<const AudioClip> synthesize(std::string name, const Json& document,
                                                       const std::string& file);

    // "A4" = 440 Hz; letters A..G, then '#' or 'b', then the octave -1..9. Null for anything else.
    static std::optional<double> noteFrequency(std::string_view name);
};

} // namespace engine
