/*
 * Checks the synthesised game sounds by measuring their samples. One table of names and allowed
 * lengths feeds both the name-list test and a parameterised suite that judges the clips one at a
 * time. Further tests cover what a single clip cannot show: that the music loops, that unknown
 * names are refused, and that synthesis repeats exactly while no two names sound the same. The
 * measuring helpers take spans, so a test can look at a slice of a clip without copying it.
 */
#include "game/art/SoundBank.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <span>
#include <string>
#include <vector>

using game::SoundBank;

namespace {

struct ExpectedClip {
    std::string name;
    double minSeconds;
    double maxSeconds;
};

// The order counts as well as the content: the bank's own name list is compared with this table as
// a sequence, so a new sound has to take the same position in both.
const std::vector<ExpectedClip>& expectedClips() {
    static const std::vector<ExpectedClip> kClips{
        {"mus", 20.0, 60.0},         {"button", 0.04, 0.09},      {"box", 0.1, 0.2},
        {"jump", 0.18, 0.33},        {"run", 0.04, 0.08},         {"createBomb", 0.3, 0.5},
        {"bomb", 0.6, 1.0},          {"coin", 0.18, 0.33},        {"ZombieSound", 0.7, 1.1},
        {"ZombieSound2", 0.8, 1.25},
    };
    return kClips;
}

// Root mean square, summed in double so that a long clip does not lose its small squares. An empty
// span gives 0 instead of dividing by zero.
double rms(std::span<const float> samples) {
    double sum = 0.0;
    for (float s : samples) sum += double(s) * s;
    return samples.empty() ? 0.0 : std::sqrt(sum / double(samples.size()));
}

float peak(std::span<const float> samples) {
    float loudest = 0.0f;
    for (float s : samples) loudest = std::max(loudest, std::abs(s));
    return loudest;
}

// Rounds down to whole samples at 44100 per second, the rate the clip test demands: 0.01 s gives
// 441.
std::size_t samplesIn(double seconds) {
    return std::size_t(seconds * 44100.0);
}

class SoundBankClip : public testing::TestWithParam<ExpectedClip> {};

} // namespace

TEST(SoundBank, KnowsExactlyTheGamesSounds) {
    std::vector<std::string> expected;
    for (const ExpectedClip& clip : expectedClips()) expected.push_back(clip.name);
    EXPECT_EQ(SoundBank::names(), expected);
}

TEST_P(SoundBankClip, IsAudibleCleanAndOfItsLength) {
    const ExpectedClip& expected = GetParam();
    const engine::AudioClipRef clip = SoundBank::synthesize(expected.name);
    // Stops this case on a null clip, because the lines below read through it.
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->name, expected.name);
    EXPECT_EQ(clip->sampleRate, 44100);
    EXPECT_GE(clip->seconds(), expected.minSeconds);
    EXPECT_LE(clip->seconds(), expected.maxSeconds);

    const std::span<const float> samples(clip->samples);
    ASSERT_FALSE(samples.empty());
    EXPECT_TRUE(std::all_of(samples.begin(), samples.end(), [](float s) { return std::isfinite(s); }));
    const float loudest = peak(samples);
    EXPECT_GE(loudest, 0.3f);
    EXPECT_LE(loudest, 0.95f);
    EXPECT_GT(rms(samples), 0.03);

    // The mean of a wave centred on zero is close to zero. A constant offset would pass the peak
    // and loudness checks, so it is measured on its own.
    double sum = 0.0;
    for (float s : samples) sum += s;
    EXPECT_LT(std::abs(sum / double(samples.size())), 0.01) << "the clip sits off zero";

    // Fading in and out, not merely landing on zero at the very ends.
    EXPECT_LT(std::abs(samples.front()), 1e-3f);
    EXPECT_LT(std::abs(samples.back()), 1e-3f);
    // 0.00025 s is 11.025 samples, cut to 11. At either end those 11 must stay under a tenth of
    // the clip's own peak, so a loud clip is allowed a little more than a quiet one.
    const std::size_t edge = samplesIn(0.00025);
    EXPECT_LT(peak(samples.first(edge)), 0.1f * loudest);
    EXPECT_LT(peak(samples.last(edge)), 0.1f * loudest);
}

INSTANTIATE_TEST_SUITE_P(EveryName, SoundBankClip, testing::ValuesIn(expectedClips()),
                         [](const testing::TestParamInfo<ExpectedClip>& info) { return info.param.name; });

TEST(SoundBank, MusicLoopsWithoutAJoin) {
    const engine::AudioClipRef music = SoundBank::synthesize("mus");
    ASSERT_NE(music, nullptr);
    const std::span<const float> samples(music->samples);
    ASSERT_GE(music->seconds(), 20.0);

    // When the clip loops, the last sample is followed directly by the first, so the two must be
    // near neighbours.
    EXPECT_NEAR(samples.back(), samples.front(), 0.01f);
    // Nothing may still ring at the loop point: a note cut off there would
    // be heard as a click or a gap each time round.
    const double whole = rms(samples);
    EXPECT_LT(rms(samples.last(samplesIn(0.01))), 0.25 * whole);
    // And the loop is one piece of music, not a short tune and silence.
    for (std::size_t second = 0; second + 1 < std::size_t(music->seconds()); ++second)
        EXPECT_GT(rms(samples.subspan(samplesIn(double(second)), samplesIn(1.0))), 0.3 * whole)
            << "quiet at " << second << " s";
}

TEST(SoundBank, UnknownNamesGiveNothing) {
    for (const char* name : {"", "Coin", "music", "zombieSound", "mus ", "ZombieSound3"})
        EXPECT_EQ(SoundBank::synthesize(name), nullptr) << '"' << name << '"';
}

// Equality here is sample for sample, so synthesis may not depend on anything that changes between
// calls, such as an unseeded random source or the order in which clips are made.
TEST(SoundBank, SameSamplesEveryTimeAndADifferentSoundPerName) {
    const std::vector<engine::AudioClipRef> first = SoundBank::synthesizeAll();
    const std::vector<engine::AudioClipRef> second = SoundBank::synthesizeAll();
    const std::vector<std::string>& names = SoundBank::names();
    ASSERT_EQ(first.size(), names.size());
    ASSERT_EQ(second.size(), names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        ASSERT_NE(first[i], nullptr);
        ASSERT_NE(second[i], nullptr);
        EXPECT_EQ(first[i]->name, names[i]);
        EXPECT_EQ(first[i]->samples, second[i]->samples) << names[i];
        EXPECT_EQ(SoundBank::synthesize(names[i])->samples, first[i]->samples) << names[i];
        // Compares only with earlier clips, so a pair is checked once and no clip is compared with
        // itself.
        for (std::size_t j = 0; j < i; ++j)
            EXPECT_NE(first[i]->samples, first[j]->samples) << names[i] << " sounds like " << names[j];
    }
}
