/*
 * Builds a clip in one float buffer: voices are summed into it, stretches of it can be copied onto
 * later or earlier times, and the result is centred, faded and scaled before the buffer moves out
 * as the clip. Score playback turns text into calls of the same mixing method a recipe uses
 * directly. Noise voices and random numbers draw on one generator state, so changing the order of
 * calls changes the sound. Finishing comes last, since it leaves the buffer empty.
 */
#include "game/art/SoundSynth.h"

#include "game/art/SynthVoice.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>

namespace game {

// A zero seed is replaced because a xorshift state of zero stays zero, which would turn noise into
// a constant.
SoundSynth::SoundSynth(double seconds, std::uint32_t seed)
    : m_samples(synth::toSamples(seconds), 0.0f), m_noiseState(seed != 0 ? seed : 0x9E3779B9u) {}

void SoundSynth::repeat(double fromSeconds, double lengthSeconds, double toSeconds) {
    const std::size_t from = std::min(synth::toSamples(fromSeconds), m_samples.size());
    const std::size_t to = std::min(synth::toSamples(toSeconds), m_samples.size());
    // The cut keeps both stretches inside the buffer: in a 10 s clip, copying 4 s from 2 s to 8 s
    // copies only 2 s. The overlap test below uses this shortened count.
    const std::size_t count =
        std::min({synth::toSamples(lengthSeconds), m_samples.size() - from, m_samples.size() - to});
    if (from < to ? from + count > to : to + count > from) throw std::invalid_argument("repeat onto itself");
    for (std::size_t i = 0; i < count; ++i) m_samples[to + i] += m_samples[from + i];
}

double SoundSynth::random() {
    return (double(synth::nextNoise(m_noiseState)) + 1.0) * 0.5;
}

void SoundSynth::add(double startSeconds, double lengthSeconds, const Tone& tone, double pitchScale,
                     float gain) {
    const std::size_t first = synth::toSamples(startSeconds);
    const std::size_t count = synth::toSamples(lengthSeconds);
    if (first >= m_samples.size() || count == 0 || tone.pitchHz.empty()) return;
    const std::size_t written = std::min(count, m_samples.size() - first);
    // The voice gets its uncut length, so its sweeps and envelope keep their timing when the
    // buffer ends first; only the written part is rendered.
    const synth::Voice voice{tone, count, pitchScale, double(tone.gain) * gain};
    synth::mixVoice(voice, m_samples.data() + first, written, m_noiseState);
}

void SoundSynth::playScore(std::string_view score, double startSeconds, double stepSeconds,
                           const Tone& instrument, float gain) {
    // Notes become ratios to the first value of the pitch sweep, so the sweep starts on the
    // written note: C5 on a 440 Hz instrument gives 523.25 / 440, about 1.19.
    const double ownPitch = instrument.pitchHz.empty() ? 440.0 : instrument.pitchHz.front();
    std::vector<double> held;
    float heldGain = gain;
    std::size_t heldFrom = 0;
    std::size_t step = 0;
    // A note's length is known only when the next token other than "-" arrives, so notes wait in
    // held until then. Each chord note is mixed as its own voice.
    const auto sound = [&] {
        for (double scale : held)
            add(startSeconds + double(heldFrom) * stepSeconds, double(step - heldFrom) * stepSeconds,
                instrument, scale, heldGain);
        held.clear();
    };

    std::size_t pos = 0;
    while (pos < score.size()) {
        const std::size_t begin = score.find_first_not_of(" \t\n|", pos);
        if (begin == std::string_view::npos) break;
        const std::size_t end = std::min(score.find_first_of(" \t\n|", begin), score.size());
        const std::string_view token = score.substr(begin, end - begin);
        pos = end;

        // A hold just lets the step count grow; after a rest or at the start held is empty, so it
        // stays silent.
        if (token != "-") {
            sound();
            heldFrom = step;
            heldGain = gain;
            if (token == "x" || token == "X") {
                held.push_back(1.0);
                if (token == "x") heldGain = gain * 0.6f;
            } else if (token != ".") {
                std::size_t noteBegin = 0;
                // The <= lets a trailing '+' yield an empty last name, so "C5+" is rejected
                // instead of passing as "C5".
                while (noteBegin <= token.size()) {
                    const std::size_t plus = std::min(token.find('+', noteBegin), token.size());
                    const double hz = noteHz(token.substr(noteBegin, plus - noteBegin));
                    if (hz <= 0.0) throw std::invalid_argument("not a note in a score: " + std::string(token));
                    held.push_back(hz / ownPitch);
                    noteBegin = plus + 1;
                }
            }
        }
        ++step;
    }
    // No token follows the last notes, so they are sounded here.
    sound();
}

double SoundSynth::noteHz(std::string_view name) {
    static constexpr std::array<int, 7> kSemitoneOfLetter{9, 11, 0, 2, 4, 5, 7}; // A B C D E F G
    if (name.size() < 2 || name[0] < 'A' || name[0] > 'G') return 0.0;
    int semitone = kSemitoneOfLetter[std::size_t(name[0] - 'A')];
    std::size_t pos = 1;
    if (name[pos] == '#' || name[pos] == 'b') {
        semitone += name[pos] == '#' ? 1 : -1;
        ++pos;
    }
    if (pos + 1 != name.size() || name[pos] < '0' || name[pos] > '9') return 0.0;
    // A4 gives 12 * 5 + 9 = 69, hence 440 Hz; Cb4 gives 60 - 1 = 59, the same as B3.
    const int midi = 12 * (name[pos] - '0' + 1) + semitone;
    return 440.0 * std::exp2((midi - 69) / 12.0);
}

engine::AudioClipRef SoundSynth::finish(std::string name, float peak, double fadeInSeconds,
                                        double fadeOutSeconds) {
    const std::size_t count = m_samples.size();
    const std::size_t fadeIn = std::min(synth::toSamples(fadeInSeconds), count);
    const std::size_t fadeOut = std::min(synth::toSamples(fadeOutSeconds), count);
    const auto fade = [&](std::size_t i) {
        double gain = i < fadeIn ? double(i) / double(fadeIn) : 1.0;
        const std::size_t fromEnd = count - 1 - i;
        if (fromEnd < fadeOut) gain *= double(fromEnd) / double(fadeOut);
        return gain;
    };
    const std::size_t middleBegin = fadeIn;
    // When the fades overlap, the middle is empty and the two loops still visit each sample once:
    // with 100 samples and fades of 80 and 60 they cover 0-79 and 80-99.
    const std::size_t middleEnd = std::max(fadeIn, count - fadeOut);
    const auto forEachFaded = [&](auto&& apply) {
        for (std::size_t i = 0; i < middleBegin; ++i) apply(i);
        for (std::size_t i = middleEnd; i < count; ++i) apply(i);
    };

    // A clip held off zero makes the speaker jump when it starts and stops.
    // Taking the offset out in the shape of the fades keeps both: the ends
    // stay at zero and the whole clip averages zero.
    double fadeWeight = double(middleEnd - middleBegin);
    forEachFaded([&](std::size_t i) {
        const double gain = fade(i);
        m_samples[i] = float(m_samples[i] * gain);
        fadeWeight += gain;
    });
    double sum = 0.0;
    for (float s : m_samples) sum += s;
    // The weight is the sum of all fade gains, with 1 for each middle sample, so subtracting
    // offset times gain removes exactly the sum.
    const double offset = fadeWeight > 0.0 ? sum / fadeWeight : 0.0;
    for (std::size_t i = middleBegin; i < middleEnd; ++i) m_samples[i] = float(m_samples[i] - offset);
    forEachFaded([&](std::size_t i) { m_samples[i] = float(m_samples[i] - offset * fade(i)); });

    // The peak is measured after centring, which can change the loudest sample. A silent clip
    // skips the division and stays silent.
    float loudest = 0.0f;
    for (float s : m_samples) loudest = std::max(loudest, std::abs(s));
    if (loudest > 0.0f) {
        const float scale = peak / loudest;
        for (float& s : m_samples) s *= scale;
    }

    auto clip = std::make_shared<engine::AudioClip>();
    clip->name = std::move(name);
    clip->sampleRate = kSampleRate;
    clip->samples = std::move(m_samples);
    m_samples.clear();
    return clip;
}

} // namespace game
