#pragma once

#include "engine/audio/AudioClip.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace game {

// Noise is white and has no pitch; the filters shape it.
enum class Waveform { Sine, Pulse, Triangle, Saw, Noise };

// Attack and release are linear so that a sound reaches exactly zero at its
// end; the decay towards the sustain level is exponential because that is
// what makes plucks and hits sound natural. Times are in seconds.
struct Envelope {
    double attack = 0.005;
    double decay = 0.1;
    double sustain = 1.0;
    double release = 0.02;
};

// One voice. A sweep is a list of values spread evenly over the voice's
// length and glided between on a logarithmic scale, the way ears hear pitch
// and brightness: one value holds still, {800, 200} falls, {100, 150, 90}
// rises and sinks. An empty filter sweep leaves that filter out.
struct Tone {
    Waveform wave = Waveform::Sine;
    std::vector<double> pitchHz{440.0};
    double pulseWidth = 0.5;
    double vibratoHz = 0.0;
    double vibratoCents = 0.0;
    std::vector<double> lowPassHz{};
    std::vector<double> highPassHz{};
    // Above 0.707 the low-pass rings at its cutoff, which gives vowel-like
    // "wah" colours when it sweeps.
    double resonance = 0.707;
    float gain = 1.0f;
    Envelope envelope{};
};

// A mono buffer of a fixed length that voices are mixed into, finished into
// an engine clip. The noise comes from our own seeded generator, so a recipe
// sounds the same on every run and on every machine.
class SoundSynth {
public:
    static constexpr int kSampleRate = 44100;

    // The length is rounded to whole samples.
    explicit SoundSynth(double seconds, std::uint32_t seed = 1);

    const std::vector<float>& samples() const { return m_samples; }

    // Mixes the tone in, cut to the buffer; pitchScale transposes its whole
    // pitch sweep, as the score player does for each note.
    void add(double startSeconds, double lengthSeconds, const Tone& tone,
             double pitchScale = 1.0, float gain = 1.0f);

    // Plays a score with one instrument. Whitespace separates steps of
    // stepSeconds each: a note name ("C5", "F#4", "Bb3"), several joined by
    // '+' for a chord, "x" for the instrument at its own pitch (softer) or
    // "X" (full), "-" to hold the step before, "." for a rest; '|' may mark
    // bars and counts as whitespace. Every note's release fits inside its
    // own steps, so nothing rings past the last step: that is what lets a
    // score loop. A token that is none of these throws std::invalid_argument.
    void playScore(std::string_view score, double startSeconds, double stepSeconds,
                   const Tone& instrument, float gain = 1.0f);

    // Mixes a copy of a stretch of the buffer in at another time, cut to the
    // buffer: a passage that recurs is rendered once. The two stretches must
    // not overlap.
    void repeat(double fromSeconds, double lengthSeconds, double toSeconds);

    // A uniform number in [0, 1) from the clip's own generator, for recipes
    // that scatter grains.
    double random();

    // Frequency of a note name such as "A4" (440 Hz) or "C#5"; 0 for a name
    // that is not a note.
    static double noteHz(std::string_view name);

    // Centres the clip on zero, fades both ends so it starts and stops
    // without a click and scales the loudest sample to peak.
    engine::AudioClipRef finish(std::string name, float peak, double fadeInSeconds = 0.002,
                                double fadeOutSeconds = 0.005);

private:
    std::vector<float> m_samples;
    std::uint32_t m_noiseState;
};

} // namespace game
