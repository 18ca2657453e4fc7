/*
 * Tests the synthesiser from note names up to finished clips. Most tests render tones into a
 * buffer of known length and then judge it by counting cycles or finding the peak in chosen time
 * windows. The expected figures follow from pitch multiplied by time, so changing a pitch, a step
 * length or a window means working them out again.
 */
#include "game/art/SoundSynth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

using game::SoundSynth;
using game::Tone;
using game::Waveform;

namespace {

// Rounds to the nearest sample, so a product that lands just under a whole number does not lose
// one.
std::size_t at(double seconds) {
    return std::size_t(std::lround(seconds * SoundSynth::kSampleRate));
}

// Counts steps from below zero to zero or above, which is once per cycle for these simple waves. A
// sample of exactly 0 counts as already risen, so passing through it is not counted twice.
int risingZeroCrossings(std::span<const float> samples) {
    int count = 0;
    for (std::size_t i = 1; i < samples.size(); ++i)
        if (samples[i - 1] < 0.0f && samples[i] >= 0.0f) ++count;
    return count;
}

float peak(std::span<const float> samples) {
    float loudest = 0.0f;
    for (float s : samples) loudest = std::max(loudest, std::abs(s));
    return loudest;
}

} // namespace

TEST(SoundSynth, NamesNotesOnEqualTemperament) {
    struct Case {
        const char* name;
        double hz;
    };
    // C4 lies nine semitones under A4: 440 x 2^(-9/12) = 261.626. Cb5 must equal B4 although their
    // octave numbers differ. The malformed names at the end must give 0.
    for (const Case& c : {Case{"A4", 440.0}, Case{"A5", 880.0}, Case{"A0", 27.5}, Case{"C4", 261.626},
                          Case{"F#4", 369.994}, Case{"Bb3", 233.082}, Case{"B4", 493.883}, Case{"Cb5", 493.883},
                          Case{"H4", 0.0}, Case{"A", 0.0}, Case{"C#", 0.0}, Case{"Cx4", 0.0}, Case{"a4", 0.0},
                          Case{"A44", 0.0}, Case{"", 0.0}})
        EXPECT_NEAR(SoundSynth::noteHz(c.name), c.hz, 0.001) << c.name;
}

TEST(SoundSynth, EveryWaveformPlaysItsPitchAndGlides) {
    struct Case {
        Waveform wave;
        std::vector<double> pitchHz;
        int startCycles; // in the first 100 ms
        int endCycles;   // in the last 100 ms
    };
    // A steady 441 Hz makes 44.1 cycles in 100 ms. The glide from 200 to 800 Hz follows 200 x 4^t,
    // which adds up to about 21.5 cycles in the first window and 74.7 in the last.
    const std::vector<Case> cases{
        {Waveform::Sine, {441.0}, 44, 44},        {Waveform::Pulse, {441.0}, 44, 44},
        {Waveform::Triangle, {441.0}, 44, 44},    {Waveform::Saw, {441.0}, 44, 44},
        // A glide is straight on a logarithmic scale, so the cycles in a
        // window are the integral of an exponential.
        {Waveform::Pulse, {200.0, 800.0}, 21, 75}, {Waveform::Sine, {1000.0, 100.0, 1000.0}, 80, 80},
    };
    for (const Case& c : cases) {
        SoundSynth synth(1.0);
        synth.add(0.0, 1.0, Tone{.wave = c.wave, .pitchHz = c.pitchHz, .pulseWidth = 0.25});
        const std::span<const float> samples(synth.samples());
        const std::string label = "wave " + std::to_string(int(c.wave)) + " from " + std::to_string(c.pitchHz[0]);
        // The tolerance of 2 covers the part cycles cut off at the edges of the window.
        EXPECT_NEAR(risingZeroCrossings(samples.first(at(0.1))), c.startCycles, 2) << label;
        EXPECT_NEAR(risingZeroCrossings(samples.last(at(0.1))), c.endCycles, 2) << label;
    }
}

TEST(SoundSynth, ScoreStepsHoldRestAndEndInsideTheirSteps) {
    SoundSynth synth(1.0);
    const Tone organ{.pitchHz = {440.0}, .envelope = {.attack = 0.001, .decay = 0.0, .sustain = 1.0, .release = 0.01}};
    // With steps of 0.2 s, A4 starts at 0 and the dash holds it to 0.4. The dot rests until 0.6,
    // the bar takes no time, and X sounds from 0.6 to 0.8.
    synth.playScore("A4 - . | X", 0.0, 0.2, organ);
    const std::span<const float> s(synth.samples());
    ASSERT_EQ(s.size(), at(1.0));
    // The held A sounds through both its steps, in tune.
    EXPECT_GT(peak(s.subspan(at(0.3), at(0.08))), 0.9f);
    // 440 Hz for 0.4 s is 176 cycles; a note started afresh or detuned at the second step could
    // upset the count.
    EXPECT_NEAR(risingZeroCrossings(s.first(at(0.4))), 176, 2);
    // The rest is silent, the last step sounds at the instrument's own pitch,
    // and after it there is silence again.
    EXPECT_EQ(peak(s.subspan(at(0.4), at(0.2))), 0.0f);
    EXPECT_NEAR(risingZeroCrossings(s.subspan(at(0.6), at(0.2))), 88, 2);
    // Compared with exactly 0, so the release has to finish inside the last step and not after it.
    EXPECT_EQ(peak(s.subspan(at(0.8))), 0.0f);

    EXPECT_THROW(synth.playScore("A4 Q9", 0.0, 0.1, organ), std::invalid_argument);
}

TEST(SoundSynth, FinishScalesToThePeakAndFadesTheEnds) {
    SoundSynth synth(0.2);
    // A gain of 3 and an envelope with no attack or release leave the tone loud right up to its
    // ends, so the peak of 0.5 and the zero end samples have to come from finish().
    synth.add(0.0, 0.2, Tone{.wave = Waveform::Saw, .pitchHz = {300.0}, .gain = 3.0f,
                             .envelope = {.attack = 0.0, .decay = 0.0, .sustain = 1.0, .release = 0.0}});
    const engine::AudioClipRef clip = synth.finish("saw", 0.5f);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->name, "saw");
    EXPECT_EQ(clip->sampleRate, SoundSynth::kSampleRate);
    ASSERT_EQ(clip->samples.size(), at(0.2));
    EXPECT_FLOAT_EQ(peak(clip->samples), 0.5f);
    EXPECT_EQ(clip->samples.front(), 0.0f);
    EXPECT_EQ(clip->samples.back(), 0.0f);
}
