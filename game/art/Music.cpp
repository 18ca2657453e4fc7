#include "game/art/Music.h"

#include "game/art/SoundSynth.h"

#include <array>
#include <string>
#include <string_view>

namespace game {

namespace {

// An eighth note of a whole number of samples (130 bpm to within 0.001),
// so every bar and the loop itself fall exactly on sample boundaries.
constexpr double kEighthSeconds = 10177.0 / SoundSynth::kSampleRate;
constexpr int kStepsPerBar = 8;
constexpr int kPhraseBars = 8;
constexpr double kPhraseSeconds = kEighthSeconds * kStepsPerBar * kPhraseBars;

// Two eight-bar phrases played A B A: a tune, then an answer over a new
// progression. The tune's last bar climbs up into whatever follows, the
// answer or, at the loop point, the tune's own first note, so the loop runs
// on as if it had no end. Each bar is eight eighth notes.
constexpr auto kMelody = std::to_array<std::string_view>({
    "G5 - E5 G5 C6 - G5 - | F5 - D5 F5 B5 - G5 - | A5 - C6 A5 E5 - A5 - | F5 G5 A5 F5 C5 - . . |"
    "E5 E5 G5 - E5 E5 G5 - | D5 D5 G5 - B4 D5 G5 - | A5 G5 F5 A5 G5 F5 E5 D5 | C5 - - - C5 D5 E5 F5",

    "A5 - . A5 C6 - A5 - | G5 - . G5 E5 - C5 - | F5 - F5 E5 D5 - F5 - | E5 - D5 - B4 - G4 - |"
    "A5 A5 C6 A5 F5 - A5 - | G5 G5 C6 G5 E5 - G5 - | F5 E5 D5 F5 A5 - F5 - | G5 - - - B4 - D5 -",
});
constexpr auto kForm = std::to_array({0, 1, 0});
constexpr int kDistinctPhrases = int(kMelody.size());

constexpr int countSteps(std::string_view score) {
    int steps = 0;
    bool inToken = false;
    for (char c : score) {
        const bool separator = c == ' ' || c == '|';
        if (!separator && !inToken) ++steps;
        inToken = !separator;
    }
    return steps;
}

constexpr bool everyPhraseFilled() {
    for (std::string_view phrase : kMelody)
        if (countSteps(phrase) != kPhraseBars * kStepsPerBar) return false;
    return true;
}
static_assert(everyPhraseFilled(), "each phrase of the tune must fill its bars exactly");

// Two chords a bar, one per half, for each phrase.
constexpr auto kChords = std::to_array<std::string_view>({
    "C", "C", "G", "G", "Am", "Am", "F", "F", "C", "C", "G", "G", "F", "G", "C", "G",
    "F", "F", "C", "C", "Dm", "Dm", "G", "G", "F", "F", "C", "C", "Dm", "G", "G", "G",
});
static_assert(kChords.size() == std::size_t(kDistinctPhrases * kPhraseBars * 2));

struct Chord {
    std::string_view name;
    std::string_view root;
    std::string_view fifth;
    std::string_view voicing;
};

constexpr std::array kChordNotes{
    Chord{"C", "C3", "G2", "E4+G4+C5"},  Chord{"G", "G2", "D3", "D4+G4+B4"},
    Chord{"Am", "A2", "E3", "E4+A4+C5"}, Chord{"F", "F2", "C3", "F4+A4+C5"},
    Chord{"Dm", "D3", "A2", "D4+F4+A4"},
};

constexpr const Chord* findChord(std::string_view name) {
    for (const Chord& c : kChordNotes)
        if (c.name == name) return &c;
    return nullptr;
}

constexpr bool everyChordKnown() {
    for (std::string_view name : kChords)
        if (findChord(name) == nullptr) return false;
    return true;
}
static_assert(everyChordKnown(), "a chord in the progression has no notes");

struct Band {
    Tone lead{
        .wave = Waveform::Pulse,
        .pitchHz = {440.0},
        .pulseWidth = 0.25,
        .vibratoHz = 5.5,
        .vibratoCents = 10.0,
        .lowPassHz = {3200.0},
        .envelope = {.attack = 0.006, .decay = 0.18, .sustain = 0.55, .release = 0.05},
    };
    // A triangle doubling the tune gives the thin pulse a rounder body.
    Tone leadBody{
        .wave = Waveform::Triangle,
        .pitchHz = {440.0},
        .envelope = {.attack = 0.006, .decay = 0.2, .sustain = 0.6, .release = 0.05},
    };
    Tone bass{
        .wave = Waveform::Pulse,
        .pitchHz = {440.0},
        .lowPassHz = {900.0},
        .envelope = {.attack = 0.004, .decay = 0.12, .sustain = 0.5, .release = 0.04},
    };
    Tone stab{
        .wave = Waveform::Triangle,
        .pitchHz = {440.0},
        .envelope = {.attack = 0.004, .decay = 0.06, .sustain = 0.0, .release = 0.04},
    };
    Tone kick{
        .wave = Waveform::Sine,
        .pitchHz = {170.0, 62.0, 45.0},
        .envelope = {.attack = 0.002, .decay = 0.16, .sustain = 0.0, .release = 0.03},
    };
    Tone snare{
        .wave = Waveform::Noise,
        .lowPassHz = {6500.0},
        .highPassHz = {1400.0},
        .envelope = {.attack = 0.001, .decay = 0.1, .sustain = 0.0, .release = 0.02},
    };
    Tone hat{
        .wave = Waveform::Noise,
        .highPassHz = {7500.0},
        .envelope = {.attack = 0.001, .decay = 0.035, .sustain = 0.0, .release = 0.01},
    };
};

void playPhrase(SoundSynth& synth, int phrase, double at) {
    static const Band kBand;

    // Oom-pah: the bass walks root and fifth on the beats, a soft chord
    // answers on every off-beat.
    std::string bass, stabs;
    for (int half = 0; half < kPhraseBars * 2; ++half) {
        const Chord& c = *findChord(kChords[std::size_t(phrase * kPhraseBars * 2 + half)]);
        ((((bass += c.root) += " . ") += c.fifth) += " . ");
        ((((stabs += ". ") += c.voicing) += " . ") += c.voicing) += ' ';
    }

    // The last bar of each phrase gets a little snare pickup into the next.
    std::string kicks, snares, hats;
    for (int bar = 0; bar < kPhraseBars; ++bar) {
        kicks += bar % 4 == 3 ? "X . . . X . X . | " : "X . . . X . . . | ";
        snares += bar == kPhraseBars - 1 ? ". . X . . . X x | " : ". . X . . . X . | ";
        hats += "x X x X x X x X | ";
    }

    synth.playScore(kMelody[std::size_t(phrase)], at, kEighthSeconds, kBand.lead, 0.42f);
    synth.playScore(kMelody[std::size_t(phrase)], at, kEighthSeconds, kBand.leadBody, 0.22f);
    synth.playScore(bass, at, kEighthSeconds, kBand.bass, 0.4f);
    synth.playScore(stabs, at, kEighthSeconds, kBand.stab, 0.09f);
    synth.playScore(kicks, at, kEighthSeconds, kBand.kick, 0.55f);
    synth.playScore(snares, at, kEighthSeconds, kBand.snare, 0.14f);
    synth.playScore(hats, at, kEighthSeconds, kBand.hat, 0.07f);
}

} // namespace

engine::AudioClipRef makeMusic() {
    SoundSynth song(kPhraseSeconds * double(kForm.size()), 101);
    // No note rings past its own steps, so a phrase that comes back is a copy
    // of its first time through: the tune's return costs no rendering.
    std::array<double, kDistinctPhrases> firstPlayed{};
    std::array<bool, kDistinctPhrases> played{};
    for (std::size_t i = 0; i < kForm.size(); ++i) {
        const auto phrase = std::size_t(kForm[i]);
        const double at = kPhraseSeconds * double(i);
        if (played[phrase]) {
            song.repeat(firstPlayed[phrase], kPhraseSeconds, at);
        } else {
            playPhrase(song, int(phrase), at);
            firstPlayed[phrase] = at;
            played[phrase] = true;
        }
    }
    return song.finish("mus", 0.7f, 0.001, 0.003);
}

} // namespace game
