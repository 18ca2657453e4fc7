#include "game/art/SynthVoice.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace game::synth {

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;
// Envelopes, pitch, cutoffs and vibrato are worked out once in this many
// samples and ramped in between: the exponentials and the tangent behind a
// filter coefficient would cost more than everything else, and 0.7 ms
// steps are far too fine to hear.
constexpr std::size_t kControlInterval = 32;

// Oscillator phases are 32-bit fractions of a cycle: they wrap by
// overflowing, with no branch and no floor in the per-sample loop.
constexpr double kPhaseUnit = 4294967296.0;
constexpr double kCyclesPerPhaseStep = 1.0 / kPhaseUnit;

// A table lookup instead of std::sin keeps the 40-odd seconds of music
// inside the start-up budget; with linear interpolation the error is far
// below anything a 16-bit output could carry.
class SineTable {
public:
    static constexpr int kBits = 11;
    static constexpr std::size_t kSize = std::size_t(1) << kBits;

    SineTable() {
        for (std::size_t i = 0; i <= kSize; ++i) m_values[i] = std::sin(kTwoPi * double(i) / kSize);
    }

    double at(std::uint32_t phase) const {
        const std::uint32_t index = phase >> (32 - kBits);
        const double frac = double(phase & ((1u << (32 - kBits)) - 1)) * (1.0 / double(1u << (32 - kBits)));
        return m_values[index] + (m_values[index + 1] - m_values[index]) * frac;
    }

    double atCycle(double cycle) const {
        return at(std::uint32_t(std::uint64_t((cycle - std::floor(cycle)) * kPhaseUnit)));
    }

private:
    std::array<double, kSize + 1> m_values{};
};

const SineTable& sineTable() {
    static const SineTable table;
    return table;
}

// Rounds off the jump of a saw or pulse edge so high notes do not fold back
// into harsh aliases. The edge sits at phase 0; distance is the signed
// distance from it in samples, and only the sample on either side is
// touched. Written without branches: an edge passes every few dozen
// samples, far too irregularly for a branch predictor.
double polyBlep(std::uint32_t phase, double samplesPerPhaseStep) {
    const double distance = double(std::int32_t(phase)) * samplesPerPhaseStep;
    const double nearness = std::max(0.0, 1.0 - std::abs(distance));
    return -std::copysign(nearness * nearness, distance);
}

template <Waveform kWave>
double oscillate(const SineTable& sine, std::uint32_t phase, double samplesPerPhaseStep, std::uint32_t pulseWidth,
                 double pulseMean) {
    if constexpr (kWave == Waveform::Sine) {
        return sine.at(phase);
    } else if constexpr (kWave == Waveform::Pulse) {
        const double square = phase < pulseWidth ? 1.0 : -1.0;
        return square - pulseMean + polyBlep(phase, samplesPerPhaseStep) -
               polyBlep(phase - pulseWidth, samplesPerPhaseStep);
    } else if constexpr (kWave == Waveform::Triangle) {
        const double t = double(std::uint32_t(phase + (1u << 30))) * kCyclesPerPhaseStep;
        return 1.0 - 4.0 * std::abs(t - 0.5);
    } else {
        return 2.0 * double(phase) * kCyclesPerPhaseStep - 1.0 - polyBlep(phase, samplesPerPhaseStep);
    }
}

// A sweep as a function of the sample index; within a segment the value
// moves by a constant ratio, a straight line on the logarithmic scale.
class Glide {
public:
    Glide(const std::vector<double>& points, std::size_t count, double scale)
        : m_points(points), m_last(count > 1 ? count - 1 : 1), m_scale(scale) {}

    double at(std::size_t i) const {
        if (m_points.size() == 1) return m_points.front() * m_scale;
        const double position = double(std::min(i, m_last)) * double(m_points.size() - 1) / double(m_last);
        const std::size_t segment = std::min(std::size_t(position), m_points.size() - 2);
        const double from = std::max(m_points[segment], 1e-3);
        const double to = std::max(m_points[segment + 1], 1e-3);
        return from * std::pow(to / from, position - double(segment)) * m_scale;
    }

private:
    const std::vector<double>& m_points;
    std::size_t m_last;
    double m_scale;
};

// Zero-delay-feedback state-variable filter: unlike the textbook one it stays
// stable at any cutoff, which a sweep from 8 kHz down to 100 Hz needs.
class Filter {
public:
    void tune(double cutoffHz, double q) {
        const double nyquistSafe = std::clamp(cutoffHz, 10.0, 0.45 * SoundSynth::kSampleRate);
        const double g = std::tan(std::numbers::pi * nyquistSafe / SoundSynth::kSampleRate);
        m_k = 1.0 / q;
        m_a1 = 1.0 / (1.0 + g * (g + m_k));
        m_a2 = g * m_a1;
        m_a3 = g * m_a2;
        // The two state updates written out as one linear map: the same
        // filter, with a shorter chain of operations from one sample to the next.
        m_c11 = 2.0 * m_a1 - 1.0;
        m_c12 = -2.0 * m_a2;
        m_c21 = 2.0 * m_a2;
        m_c22 = 1.0 - 2.0 * m_a3;
    }

    double lowPass(double x) {
        const double low = m_ic2 + m_a2 * m_ic1 + m_a3 * (x - m_ic2);
        advance(x);
        return low;
    }

    double highPass(double x) {
        const double band = m_a1 * m_ic1 + m_a2 * (x - m_ic2);
        const double low = m_ic2 + m_a2 * m_ic1 + m_a3 * (x - m_ic2);
        advance(x);
        return x - m_k * band - low;
    }

private:
    void advance(double x) {
        const double ic1 = m_c11 * m_ic1 + (m_c12 * m_ic2 + 2.0 * m_a2 * x);
        m_ic2 = m_c22 * m_ic2 + (m_c21 * m_ic1 + 2.0 * m_a3 * x);
        m_ic1 = ic1;
    }

    double m_k = 1.0, m_a1 = 0.0, m_a2 = 0.0, m_a3 = 0.0;
    double m_c11 = 0.0, m_c12 = 0.0, m_c21 = 0.0, m_c22 = 0.0;
    double m_ic1 = 0.0, m_ic2 = 0.0;
};

// The envelope in samples. A voice too short for its attack and release
// shares its length between them in proportion.
class EnvelopeCurve {
public:
    EnvelopeCurve(const Envelope& env, std::size_t count) : m_count(count), m_sustain(env.sustain) {
        double attack = double(toSamples(env.attack));
        double release = double(toSamples(env.release));
        if (attack + release > double(count)) {
            const double shrink = double(count) / std::max(attack + release, 1.0);
            attack *= shrink;
            release *= shrink;
        }
        m_attack = std::max<std::size_t>(std::size_t(attack), 1);
        m_release = std::max<std::size_t>(std::size_t(release), 1);
        m_releaseStart = count > m_release ? count - m_release : 0;
        // Within the decay time the level covers 99% of its way to sustain.
        const double decaySamples = std::max(env.decay * SoundSynth::kSampleRate, 1.0);
        m_decayRate = 4.6 / decaySamples;
        m_audible = count;
        if (env.sustain <= 0.0) {
            // Twice the decay time takes a hit down to -80 dB; rendering
            // the silence after that only costs time.
            m_audible = std::min(count, m_attack + 2 * std::size_t(decaySamples));
        }
        m_releaseFrom = held(m_releaseStart);
    }

    std::size_t audibleLength() const { return m_audible; }

    double at(std::size_t i) const {
        if (i < m_releaseStart) return held(i);
        const std::size_t left = m_count - 1 - std::min(i, m_count - 1);
        return m_releaseFrom * double(left) / double(m_release);
    }

private:
    double held(std::size_t i) const {
        if (i < m_attack) return double(i) / double(m_attack);
        return m_sustain + (1.0 - m_sustain) * std::exp(-m_decayRate * double(i - m_attack));
    }

    std::size_t m_count;
    double m_sustain;
    std::size_t m_audible = 0;
    std::size_t m_attack = 1;
    std::size_t m_release = 1;
    std::size_t m_releaseStart = 0;
    double m_decayRate = 0.0;
    double m_releaseFrom = 0.0;
};

template <Waveform kWave, bool kLowPass, bool kHighPass>
void render(const Voice& voice, float* out, std::size_t written, std::uint32_t& noise) {
    const Tone& tone = voice.tone;
    // Cycles per sample rather than hertz spare a division every sample.
    const Glide pitch(tone.pitchHz, voice.count, voice.pitchScale / SoundSynth::kSampleRate);
    const Glide lowCut(tone.lowPassHz, voice.count, 1.0);
    const Glide highCut(tone.highPassHz, voice.count, 1.0);
    const EnvelopeCurve envelope(tone.envelope, voice.count);
    written = std::min(written, envelope.audibleLength());
    const bool lowSweeps = tone.lowPassHz.size() > 1;
    const bool highSweeps = tone.highPassHz.size() > 1;
    Filter lowPass, highPass;
    if constexpr (kLowPass) lowPass.tune(lowCut.at(0), tone.resonance);
    if constexpr (kHighPass) highPass.tune(highCut.at(0), 0.707);
    const bool vibrato = tone.vibratoHz > 0.0 && tone.vibratoCents != 0.0;
    const double vibratoCycles = tone.vibratoHz / SoundSynth::kSampleRate;
    const SineTable& sine = sineTable();
    const auto cyclesPerSample = [&](std::size_t i) {
        double dt = pitch.at(i);
        if (vibrato) dt *= std::exp2(tone.vibratoCents / 1200.0 * sine.atCycle(vibratoCycles * double(i)));
        return std::min(dt, 0.5);
    };
    const double width = std::clamp(tone.pulseWidth, 0.01, 0.99);
    const auto pulseWidth = std::uint32_t(width * kPhaseUnit);
    // A narrow pulse spends longer low than high; taking its mean out keeps
    // the mix centred on zero.
    const double pulseMean = 2.0 * width - 1.0;
    std::uint32_t phase = 0;

    // Each block ramps from its own start towards the next block's start, so
    // every control value is worked out once.
    double levelAtBegin = envelope.at(0) * voice.level;
    double dtAtBegin = kWave == Waveform::Noise ? 0.0 : cyclesPerSample(0);
    for (std::size_t begin = 0; begin < written; begin += kControlInterval) {
        const std::size_t n = std::min(kControlInterval, written - begin);
        const double ramp = 1.0 / double(n);
        const double levelAtEnd = envelope.at(begin + n) * voice.level;
        double level = levelAtBegin;
        const double levelStep = (levelAtEnd - levelAtBegin) * ramp;
        levelAtBegin = levelAtEnd;
        std::uint32_t increment = 0, incrementStep = 0;
        // Held for the block: the edge smoothing needs no finer pitch.
        double samplesPerPhaseStep = 0.0;
        if constexpr (kWave != Waveform::Noise) {
            samplesPerPhaseStep = kCyclesPerPhaseStep / std::max(dtAtBegin, 1e-9);
            const double dtAtEnd = cyclesPerSample(begin + n);
            increment = std::uint32_t(std::int64_t(dtAtBegin * kPhaseUnit));
            // Unsigned wrap-around makes a falling pitch a step "up" by
            // nearly a whole cycle, which lands on the same phase.
            incrementStep = std::uint32_t(std::int64_t((dtAtEnd - dtAtBegin) * ramp * kPhaseUnit));
            dtAtBegin = dtAtEnd;
        }
        if (kLowPass && lowSweeps && begin > 0) lowPass.tune(lowCut.at(begin), tone.resonance);
        if (kHighPass && highSweeps && begin > 0) highPass.tune(highCut.at(begin), 0.707);

        float* block = out + begin;
        for (std::size_t k = 0; k < n; ++k) {
            double value;
            if constexpr (kWave == Waveform::Noise) {
                value = double(nextNoise(noise));
            } else {
                value = oscillate<kWave>(sine, phase, samplesPerPhaseStep, pulseWidth, pulseMean);
                phase += increment;
                increment += incrementStep;
            }
            if constexpr (kLowPass) value = lowPass.lowPass(value);
            if constexpr (kHighPass) value = highPass.highPass(value);
            block[k] += float(value * level);
            level += levelStep;
        }
    }
}

template <Waveform kWave>
void renderWave(const Voice& voice, float* out, std::size_t written, std::uint32_t& noise) {
    const bool low = !voice.tone.lowPassHz.empty();
    const bool high = !voice.tone.highPassHz.empty();
    if (low && high) render<kWave, true, true>(voice, out, written, noise);
    else if (low) render<kWave, true, false>(voice, out, written, noise);
    else if (high) render<kWave, false, true>(voice, out, written, noise);
    else render<kWave, false, false>(voice, out, written, noise);
}

} // namespace

void mixVoice(const Voice& voice, float* out, std::size_t written, std::uint32_t& noise) {
    switch (voice.tone.wave) {
    case Waveform::Sine: renderWave<Waveform::Sine>(voice, out, written, noise); break;
    case Waveform::Pulse: renderWave<Waveform::Pulse>(voice, out, written, noise); break;
    case Waveform::Triangle: renderWave<Waveform::Triangle>(voice, out, written, noise); break;
    case Waveform::Saw: renderWave<Waveform::Saw>(voice, out, written, noise); break;
    case Waveform::Noise: renderWave<Waveform::Noise>(voice, out, written, noise); break;
    }
}

} // namespace game::synth
