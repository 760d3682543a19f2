/*
 * Turns a JSON description of tracks and notes into 16-bit samples. parse() checks the document
 * and fills a Description, and render() draws each track's notes onto a timeline, applies filter,
 * tremolo and pan, and adds the result to a float mix that is scaled to the wanted peak at the
 * end. render() does not check ranges again, so a Description built by hand must keep the limits
 * that parse() enforces. Noise comes from generators seeded by the description, so the same input
 * draws the same random numbers.
 */
#include "engine/audio/ClipSynthesizer.h"

#include "engine/audio/AudioDocument.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <random>
#include <utility>

namespace engine {

namespace {

using Wave = ClipSynthesizer::Wave;
using FilterType = ClipSynthesizer::FilterType;

constexpr double TwoPi = 2 * std::numbers::pi;

// The order here is the order in which byName() lists the choices in its error message.
const std::array<std::pair<std::string_view, Wave>, 5> waveNames = {{{"sine", Wave::Sine},
                                                                     {"square", Wave::Square},
                                                                     {"saw", Wave::Saw},
                                                                     {"triangle", Wave::Triangle},
                                                                     {"noise", Wave::Noise}}};
const std::array<std::pair<std::string_view, FilterType>, 3> filterNames = {
    {{"lowpass", FilterType::LowPass},
     {"highpass", FilterType::HighPass},
     {"bandpass", FilterType::BandPass}}};

template <class T, std::size_t N>
T byName(const DataReader& r, std::string_view key,
         const std::array<std::pair<std::string_view, T>, N>& names, T fallback) {
    // The fallback is for a missing key only; a misspelt value is an error, not a silent default.
    if (!r.has(key)) {
        return fallback;
    }
    const std::string name = r.string(key, {});
    std::string list;
    for (const auto& [text, value] : names) {
        if (text == name) {
            return value;
        }
        list += list.empty() ? "" : ", ";
        list += text;
    }
    // failAt() must not return, as there is no value to give back after it.
    r.failAt(key, fmt::format("unknown value \"{}\" (expected one of: {})", name, list));
}

// A pitch given by note name ("C#5") or in Hz.
double readPitch(const DataReader& note, std::string_view key, double nyquist) {
    const Json& j = note.at(key).json();
    double hz = 0;
    if (j.is_string()) {
        const auto f = ClipSynthesizer::noteFrequency(j.get<std::string>());
        if (!f) {
            note.failAt(
                key, fmt::format("\"{}\" is not a note name (such as A4, C#5 or Bb3)", j.get<std::string>()));
        }
        hz = *f;
    } else {
        // The range is left wide on purpose here, so that names and numbers both meet the pitch
        // check below and its clearer message.
        hz = note.number<double>(key, 0, 0, 1e9);
    }
    // At a sample rate of 44100 the highest pitch is 22050 Hz; anything above half the rate can't
    // be represented.
    if (hz < ClipSynthesizer::MinNoteFrequency || hz > nyquist) {
        note.failAt(key, fmt::format("{:.1f} Hz is outside {} to {} Hz (half the sample rate)", hz,
                                     ClipSynthesizer::MinNoteFrequency, nyquist));
    }
    return hz;
}

ClipSynthesizer::Modulation readModulation(const DataReader& track, std::string_view key, double maxDepth) {
    ClipSynthesizer::Modulation m;
    if (auto r = track.object(key)) {
        r->expectObject({"rate", "depth"});
        m.rate = r->requiredNumber<double>("rate", 0, 50);
        m.depth = r->requiredNumber<double>("depth", 0, maxDepth);
    }
    return m;
}

ClipSynthesizer::Track readTrack(const DataReader& r, int sampleRate) {
    const double nyquist = sampleRate / 2.0;
    ClipSynthesizer::Track t;
    r.expectObject(
        {"wave", "duty", "volume", "pan", "start", "envelope", "vibrato", "tremolo", "filter", "notes"});
    t.wave = byName(r, "wave", waveNames, Wave::Sine);
    if (r.has("duty") && t.wave != Wave::Square) {
        r.failAt("duty", "only square waves have a duty cycle");
    }
    // Keeping off 0 and 1 leaves a rising and a falling edge in each cycle; at either extreme the
    // wave would be a constant.
    t.duty = r.number<double>("duty", 0.5, 0.01, 0.99);
    t.volume = r.number<double>("volume", 1, 0, 1);
    t.pan = r.number<double>("pan", 0, -1, 1);
    t.start = r.number<double>("start", 0, 0, ClipSynthesizer::MaxLength);
    if (auto e = r.object("envelope")) {
        e->expectObject({"attack", "decay", "sustain", "release"});
        t.envelope.attack = e->number<double>("attack", t.envelope.attack, 0, 10);
        t.envelope.decay = e->number<double>("decay", t.envelope.decay, 0, 10);
        t.envelope.sustain = e->number<double>("sustain", t.envelope.sustain, 0, 1);
        t.envelope.release = e->number<double>("release", t.envelope.release, 0, 10);
    }
    // Vibrato depth is in semitones, up to an octave each way. Tremolo depth is the share of the
    // level taken away at the lowest point.
    t.vibrato = readModulation(r, "vibrato", 12);
    t.tremolo = readModulation(r, "tremolo", 1);
    if (auto f = r.object("filter")) {
        f->expectObject({"type", "cutoff", "q"});
        // Without this check a missing type would fall back to None, and the filter would be
        // dropped without a word.
        if (!f->has("type")) {
            f->failAt("type", "is required (lowpass, highpass or bandpass)");
        }
        t.filter.type = byName(*f, "type", filterNames, FilterType::None);
        // Staying below half the sample rate keeps sin(w0) in Biquad above zero. At 44100 the
        // limit is 20947.5 Hz.
        t.filter.cutoff =
            f->requiredNumber<double>("cutoff", ClipSynthesizer::MinNoteFrequency, nyquist * 0.95);
        t.filter.q = f->number<double>("q", t.filter.q, 0.1, 20);
    }
    if (!r.has("notes")) {
        r.failAt("notes", "is required (a track plays a list of notes)");
    }
    const bool noise = t.wave == Wave::Noise;
    for (const DataReader& n : r.array("notes", ClipSynthesizer::MaxNotesPerTrack)) {
        ClipSynthesizer::Note note;
        if (n.has("rest")) {
            n.expectObject({"rest"});
            note.rest = true;
            // The value of "rest" is its length in seconds: 0.5 moves the next note half a second
            // later and makes no sound.
            note.duration = n.number<double>("rest", 0, 0, ClipSynthesizer::MaxLength);
            t.notes.push_back(note);
            continue;
        }
        n.expectObject({"note", "frequency", "slideTo", "duration", "hold", "volume", "release"});
        const bool named = n.has("note");
        const bool inHz = n.has("frequency");
        if (noise && (named || inHz || n.has("slideTo"))) {
            n.fail("a noise track has no pitch: give only duration, hold and volume");
        }
        if (!noise) {
            // Equal flags mean that both or neither were given, so this one test catches both
            // mistakes.
            if (named == inHz) {
                n.fail("give the pitch as \"note\" (such as \"A4\") or as \"frequency\" in Hz, not both");
            }
            note.frequency = readPitch(n, named ? "note" : "frequency", nyquist);
            if (n.has("slideTo")) {
                note.slideTo = readPitch(n, "slideTo", nyquist);
            }
        }
        note.duration = n.requiredNumber<double>("duration", 0, ClipSynthesizer::MaxLength);
        // duration is the step to the next note and hold is how long this one is kept down. A
        // duration of 0.5 with a hold of 0.4 starts the release 0.1 s early; a longer hold
        // overlaps the next note.
        note.hold = n.number<double>("hold", note.duration, 0, ClipSynthesizer::MaxLength);
        note.volume = n.number<double>("volume", 1, 0, 1);
        // -1 marks a release that was not given, so that releaseOf() can tell it from 0, which
        // cuts the note off at the end of its hold.
        note.release = n.number<double>("release", -1, 0, 10);
        t.notes.push_back(note);
    }
    if (t.notes.empty()) {
        r.failAt("notes", "is empty");
    }
    return t;
}

double releaseOf(const ClipSynthesizer::Track& t, const ClipSynthesizer::Note& n) {
    return n.release >= 0 ? n.release : t.envelope.release;
}

// Seconds from the track start to the end of the last note's duration and of its last release.
std::pair<double, double> trackSpan(const ClipSynthesizer::Track& t) {
    double at = t.start;
    double soundEnd = t.start;
    for (const auto& n : t.notes) {
        if (!n.rest) {
            // The maximum is needed because an early note with a long hold can outlast later ones.
            // Two notes of 0.5 s, each held for 0.5 with a release of 0.2, give 1.0 and 1.2 from a
            // start of 0.
            soundEnd = std::max(soundEnd, at + n.hold + releaseOf(t, n));
        }
        at += n.duration;
    }
    return {at, soundEnd};
}

// The level while a note is held. With attack 0.1, decay 0.2 and sustain 0.5, the level at 0.2 s
// is 0.75. The strict comparisons skip a stage of zero length, so nothing is divided by zero.
double envelopeLevel(const ClipSynthesizer::Envelope& e, double t) {
    if (t < e.attack) {
        return t / e.attack;
    }
    t -= e.attack;
    if (t < e.decay) {
        return 1 - (1 - e.sustain) * (t / e.decay);
    }
    return e.sustain;
}

// Band-limited steps for the saw and square waves, so high notes do not alias into noise.
double polyBlep(double phase, double step) {
    if (phase < step) {
        const double x = phase / step;
        return x + x - x * x - 1;
    }
    if (phase > 1 - step) {
        const double x = (phase - 1) / step;
        return x * x + x + x + 1;
    }
    return 0;
}

// A second-order filter whose output depends on its last two inputs and outputs. Use one object
// per track and feed it samples in time order.
class Biquad {
public:
    Biquad(const ClipSynthesizer::Filter& f, int sampleRate) {
        const double w0 = TwoPi * f.cutoff / sampleRate;
        const double cw = std::cos(w0);
        // A higher q makes alpha smaller, which gives a sharper resonance or a narrower band
        // around the cutoff.
        const double alpha = std::sin(w0) / (2 * f.q);
        double b0 = 1;
        double b1 = 0;
        double b2 = 0;
        switch (f.type) {
        case FilterType::LowPass:
            b0 = (1 - cw) / 2;
            b1 = 1 - cw;
            b2 = b0;
            break;
        case FilterType::HighPass:
            b0 = (1 + cw) / 2;
            b1 = -(1 + cw);
            b2 = b0;
            break;
        case FilterType::BandPass:
            b0 = alpha;
            b1 = 0;
            b2 = -alpha;
            break;
        case FilterType::None:
            break;
        }
        const double a0 = 1 + alpha;
        // Dividing by a0 once here spares process() a division per sample.
        b0_ = b0 / a0;
        b1_ = b1 / a0;
        b2_ = b2 / a0;
        a1_ = -2 * cw / a0;
        a2_ = (1 - alpha) / a0;
    }
    float process(float in) {
        const double out = b0_ * in + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
        // The older value must be moved first, or both history slots would end up holding the
        // newest one.
        x2_ = x1_;
        x1_ = in;
        y2_ = y1_;
        y1_ = out;
        return static_cast<float>(out);
    }

private:
    double b0_, b1_, b2_, a1_, a2_;
    double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

void renderNote(const ClipSynthesizer::Track& t, const ClipSynthesizer::Note& n, std::size_t first, int rate,
                std::mt19937& noise, std::vector<float>& out) {
    const double hold = n.hold;
    const double release = releaseOf(t, n);
    // The release falls from the level actually reached, so a short note does not jump. With an
    // attack of 0.1 and a hold of 0.05, it starts at 0.5.
    const double releaseFrom = envelopeLevel(t.envelope, hold);
    const double end = hold + release;
    const auto count = static_cast<std::size_t>(std::llround(end * rate));
    // The slide is linear in the logarithm of the pitch, so equal times cover equal intervals:
    // from 220 to 880 Hz, the halfway point is 440. Once the hold is over, the pitch stays at the
    // target.
    const double glide = n.slideTo > 0 && hold > 0 ? std::log(n.slideTo / n.frequency) : 0;
    const double nyquist = rate / 2.0;
    double phase = 0;
    // The second condition cuts off notes that run past the buffer, which happens when a clip's
    // length is set shorter than its notes.
    for (std::size_t i = 0; i < count && first + i < out.size(); ++i) {
        const double time = static_cast<double>(i) / rate;
        double level = 0;
        if (time < hold) {
            level = envelopeLevel(t.envelope, time);
        } else if (release > 0) {
            level = releaseFrom * std::max(0.0, 1 - (time - hold) / release);
        }
        double value = 0;
        if (t.wave == Wave::Noise) {
            // Uses the top 24 bits of each draw and maps them from -1 to just under 1. Notes of
            // one track share the generator, so each goes on where the last one stopped.
            value = static_cast<double>(noise() >> 8) * (2.0 / 16777216.0) - 1.0;
        } else {
            double hz = n.frequency;
            if (glide != 0) {
                hz *= std::exp(glide * std::min(time / hold, 1.0));
            }
            if (t.vibrato.depth > 0) {
                // Depth is divided by 12 to turn semitones into octaves: a depth of 12 swings the
                // pitch between half and double.
                hz *= std::exp2(t.vibrato.depth / 12 * std::sin(TwoPi * t.vibrato.rate * time));
            }
            // Cycles per sample, about 0.01 for 440 Hz at 44100. Vibrato can push the pitch past
            // half the rate; the cap holds step at 0.5 or less, so the two ranges in polyBlep()
            // don't overlap.
            const double step = std::min(hz, nyquist) / rate;
            switch (t.wave) {
            case Wave::Sine:
                value = std::sin(TwoPi * phase);
                break;
            case Wave::Square: {
                value = phase < t.duty ? 1 : -1;
                value += polyBlep(phase, step);
                // Shifts the phase so that the falling edge sits at 0, where polyBlep() expects a
                // jump. With a duty of 0.25, phase 0.25 becomes 0. The edge goes down, so its
                // correction is subtracted.
                double falling = phase + 1 - t.duty;
                falling -= std::floor(falling);
                value -= polyBlep(falling, step);
                break;
            }
            case Wave::Saw:
                value = 2 * phase - 1 - polyBlep(phase, step);
                break;
            case Wave::Triangle:
                // Rises from -1 at phase 0 to 1 at 0.5 and back. It has corners but no jumps, so
                // it goes without the step correction.
                value = 1 - 4 * std::fabs(phase - 0.5);
                break;
            case Wave::Noise:
                break;
            }
            // Phase is summed up sample by sample instead of being worked out from time, so a
            // changing pitch bends the wave without breaking it.
            phase += step;
            phase -= std::floor(phase);
        }
        // Adds to what is there, so overlapping notes and releases mix.
        out[first + i] += static_cast<float>(value * level * n.volume);
    }
}

} // namespace

std::optional<double> ClipSynthesizer::noteFrequency(std::string_view name) {
    // Semitones above C, because octave numbers change at C and not at A.
    static constexpr std::array<int, 7> semitones = {9, 11, 0, 2, 4, 5, 7}; // A B C D E F G
    if (name.size() < 2 || name.size() > 4) {
        return std::nullopt;
    }
    const char letter = name[0];
    if (letter < 'A' || letter > 'G') {
        return std::nullopt;
    }
    int midi = semitones[static_cast<std::size_t>(letter - 'A')];
    std::size_t i = 1;
    if (name[i] == '#' || name[i] == 'b') {
        // The result may cross into the next octave: "Cb4" comes out as the same pitch as "B3".
        midi += name[i] == '#' ? 1 : -1;
        ++i;
    }
    bool negative = false;
    if (i < name.size() && name[i] == '-') {
        negative = true;
        ++i;
    }
    // Exactly one digit must be left, so "C10" is refused. For "C#" the length test fails first,
    // and nothing is read past the end.
    if (i + 1 != name.size() || name[i] < '0' || name[i] > '9') {
        return std::nullopt;
    }
    const int octave = (name[i] - '0') * (negative ? -1 : 1);
    if (octave < -1) {
        return std::nullopt;
    }
    // Octave -1 starts at number 0 and A4 is 69. "C#5" gives 1 + 72 = 73, four semitones above A4,
    // or about 554.4 Hz.
    midi += (octave + 1) * 12;
    return 440.0 * std::exp2((midi - 69) / 12.0);
}

ClipSynthesizer::Description ClipSynthesizer::parse(const Json& document, const std::string& file) {
    const DataReader top(document, file);
    top.expectObject({"kind", "sampleRate", "channels", "peak", "length", "loop", "seed", "tracks"});
    checkAudioKind(top, AudioClip::kind);
    Description d;
    d.frequency = static_cast<int>(
        top.integer("sampleRate", d.frequency, AudioClip::MinFrequency, AudioClip::MaxFrequency));
    d.channels = static_cast<int>(top.integer("channels", d.channels, 1, 2));
    d.peak = top.number<double>("peak", d.peak, 0, 1);
    // length is set only when given; otherwise render() works it out from the notes.
    if (top.has("length")) {
        d.length = top.number<double>("length", 0, 0.001, MaxLength);
    }
    d.loop = top.boolean("loop", false);
    d.seed = static_cast<std::uint32_t>(top.integer("seed", d.seed, 0, 0xffffffffLL));
    if (!top.has("tracks")) {
        top.failAt("tracks", "is required (a clip is made of tracks of notes)");
    }
    const std::vector<DataReader> tracks = top.array("tracks", MaxTracks);
    if (tracks.empty()) {
        top.failAt("tracks", "is empty");
    }
    double sounding = 0;
    for (const DataReader& r : tracks) {
        Track t = readTrack(r, d.frequency);
        if (t.pan != 0 && d.channels == 1) {
            r.failAt("pan", "needs a stereo clip (\"channels\": 2)");
        }
        const auto [patternEnd, soundEnd] = trackSpan(t);
        // Either end can be the later one: a closing rest stretches the pattern, while a long
        // release outlasts it.
        if (soundEnd > MaxLength || patternEnd > MaxLength) {
            r.failAt("notes", fmt::format("the track lasts {:.2f} s; a clip lasts at most {} s",
                                          std::max(soundEnd, patternEnd), MaxLength));
        }
        for (const Note& n : t.notes) {
            // Counts the time of each note, overlaps included. This bounds the rendering work,
            // which the clip's length alone does not: two tracks sounding for 10 s each count as
            // 20.
            sounding += n.rest ? 0 : n.hold + releaseOf(t, n);
        }
        d.tracks.push_back(std::move(t));
    }
    if (sounding > MaxSoundingTime) {
        top.failAt("tracks", fmt::format("the notes sound for {:.0f} s in total; at most {} s are allowed",
                                         sounding, MaxSoundingTime));
    }
    return d;
}

std::vector<std::int16_t> ClipSynthesizer::render(const Description& d) {
    double patternEnd = 0;
    double soundEnd = 0;
    for (const Track& t : d.tracks) {
        const auto [p, s] = trackSpan(t);
        patternEnd = std::max(patternEnd, p);
        soundEnd = std::max(soundEnd, s);
    }
    // A loop ends with the pattern so that it repeats on the beat; other clips last until the
    // final release. A pattern of 1.0 s whose sound ends at 1.2 s gives 1.0 and 1.2.
    const double length = d.length ? *d.length : (d.loop ? patternEnd : soundEnd);
    // At least one frame, since the frame count is used as a divisor when tracks are folded below.
    const auto frames = static_cast<std::size_t>(std::max<long long>(1, std::llround(length * d.frequency)));
    // Tracks render on a timeline long enough for every release; a loop folds it back onto the clip.
    const std::size_t timeline =
        d.loop ? std::max(frames, static_cast<std::size_t>(std::llround(soundEnd * d.frequency)) + 1)
               : frames;
    std::vector<float> mix(frames * static_cast<std::size_t>(d.channels), 0.0f);
    std::vector<float> track(timeline);

    for (std::size_t index = 0; index < d.tracks.size(); ++index) {
        const Track& t = d.tracks[index];
        std::fill(track.begin(), track.end(), 0.0f);
        // Each track has its own generator, so changing the notes of one leaves the noise of the
        // others alone. The sum is unsigned and simply wraps round for large seeds.
        std::mt19937 noise(d.seed + static_cast<std::uint32_t>(index) * 7919u);
        double at = t.start;
        for (const Note& n : t.notes) {
            if (!n.rest) {
                // The start is rounded from the running time in seconds, so rounding errors don't
                // add up from note to note.
                renderNote(t, n, static_cast<std::size_t>(std::llround(at * d.frequency)), d.frequency, noise,
                           track);
            }
            at += n.duration;
        }
        if (t.filter.type != FilterType::None) {
            // Works on the summed notes before any folding, so a loop's tail is filtered as a
            // continuation of its last note.
            Biquad filter(t.filter, d.frequency);
            for (float& s : track) {
                s = filter.process(s);
            }
        }
        if (t.tremolo.depth > 0) {
            for (std::size_t i = 0; i < timeline; ++i) {
                const double phase = TwoPi * t.tremolo.rate * static_cast<double>(i) / d.frequency;
                // Starts at full level and dips to 1 - depth in the middle of each cycle: with a
                // depth of 0.6, from 1 to 0.4.
                track[i] *= static_cast<float>(1 - t.tremolo.depth * 0.5 * (1 - std::cos(phase)));
            }
        }
        // Equal-power pan; mono clips take the track as it is.
        const double angle = (t.pan + 1) * std::numbers::pi / 4;
        const std::array<float, 2> gains = d.channels == 1
                                               ? std::array<float, 2>{1.0f, 0.0f}
                                               : std::array<float, 2>{static_cast<float>(std::cos(angle)),
                                                                      static_cast<float>(std::sin(angle))};
        const auto channels = static_cast<std::size_t>(d.channels);
        for (std::size_t i = 0; i < timeline; ++i) {
            // In a loop of 44100 frames, frame 44100 of the timeline lands on frame 0, so the last
            // release rings on over the beginning. Without a loop both lengths are equal and
            // nothing wraps.
            const std::size_t frame = i % frames;
            for (std::size_t c = 0; c < channels; ++c) {
                mix[frame * channels + c] += track[i] * t.volume * gains[c];
            }
        }
    }

    // A clip cut short of its last release ends with a short fade instead of a click.
    if (!d.loop) {
        // Two milliseconds, or 88 frames at 44100, and less if the clip itself is shorter. The
        // loop counts back from the last frame, which gets a gain of 0.
        const std::size_t fade = std::min<std::size_t>(frames, static_cast<std::size_t>(d.frequency / 500));
        const auto channels = static_cast<std::size_t>(d.channels);
        for (std::size_t i = 0; i < fade; ++i) {
            const float g = static_cast<float>(i) / static_cast<float>(fade);
            for (std::size_t c = 0; c < channels; ++c) {
                mix[(frames - 1 - i) * channels + c] *= g;
            }
        }
    }

    float loudest = 0;
    for (float s : mix) {
        loudest = std::max(loudest, std::fabs(s));
    }
    // Quiet mixes are raised as well as loud ones lowered, so track volumes matter only relative
    // to each other. A loudest sample of 2 with a peak of 0.5 gives 0.25. A silent mix gets 0
    // instead of a division by zero.
    const float scale = loudest > 0 ? static_cast<float>(d.peak) / loudest : 0.0f;
    std::vector<std::int16_t> out(mix.size());
    for (std::size_t i = 0; i < mix.size(); ++i) {
        const long v = std::lround(mix[i] * scale * 32767.0f);
        out[i] = static_cast<std::int16_t>(std::clamp(v, -32768L, 32767L));
    }
    return out;
}

std::shared_ptr<const AudioClip> ClipSynthesizer::synthesize(std::string name, const Json& document,
                                                             const std::string& file) {
    // Parsing comes first, so a faulty document is reported before any rendering is done.
    const Description d = parse(document, file);
    return std::make_shared<const AudioClip>(std::move(name), d.channels, d.frequency, render(d));
}

} // namespace engine
