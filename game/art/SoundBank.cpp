/*
 * Builds the game's sounds from synthesised tones and hands them out by name. A recipe opens a
 * SoundSynth of a fixed length, lays tones over one another with add and closes with finish, which
 * names the clip. The kRecipes table ties names to recipes, and the SoundBank calls all walk it in
 * the same order. No clip is kept here, so asking twice for a sound renders it twice.
 */
#include "game/art/SoundBank.h"

#include "game/art/Music.h"
#include "game/art/SoundSynth.h"

#include <array>
#include <string>

namespace game {

namespace {

engine::AudioClipRef makeButton() {
    SoundSynth synth(0.06, 201);
    synth.add(0.0, 0.06,
              {.wave = Waveform::Sine,
               .pitchHz = {1300.0, 520.0},
               .envelope = {.attack = 0.0015, .decay = 0.035, .sustain = 0.0, .release = 0.012}});
    // Starts an octave below the sine, 650 against 1300 Hz, and falls with it, so the two blend
    // into one click instead of two notes.
    synth.add(0.0, 0.045,
              {.wave = Waveform::Triangle,
               .pitchHz = {650.0, 330.0},
               .gain = 0.35f,
               .envelope = {.attack = 0.0015, .decay = 0.025, .sustain = 0.0, .release = 0.01}});
    return synth.finish("button", 0.5f);
}

engine::AudioClipRef makeBox() {
    SoundSynth synth(0.15, 202);
    synth.add(0.0, 0.15,
              {.wave = Waveform::Sine,
               .pitchHz = {230.0, 95.0},
               .envelope = {.attack = 0.0015, .decay = 0.12, .sustain = 0.0, .release = 0.025}});
    // The hollow "bonk" of the box itself over the thump of the head.
    synth.add(0.0, 0.1,
              {.wave = Waveform::Triangle,
               .pitchHz = {470.0, 380.0},
               .gain = 0.45f,
               .envelope = {.attack = 0.001, .decay = 0.07, .sustain = 0.0, .release = 0.02}});
    // A burst of noise gives the hit its edge. Its filter closes from 2000 to 500 Hz, and it ends
    // at 0.04 seconds while the pitched layers go on.
    synth.add(0.0, 0.04,
              {.wave = Waveform::Noise,
               .lowPassHz = {2000.0, 500.0},
               .gain = 0.5f,
               .envelope = {.attack = 0.001, .decay = 0.03, .sustain = 0.0, .release = 0.008}});
    return synth.finish("box", 0.85f);
}

engine::AudioClipRef makeJump() {
    SoundSynth synth(0.25, 203);
    // A fast wobble on a rising pulse is what makes it a spring's "boing".
    synth.add(0.0, 0.25,
              {.wave = Waveform::Pulse,
               .pitchHz = {250.0, 760.0},
               .pulseWidth = 0.3,
               .vibratoHz = 16.0,
               .vibratoCents = 45.0,
               .lowPassHz = {1800.0, 4000.0},
               .envelope = {.attack = 0.006, .decay = 0.2, .sustain = 0.35, .release = 0.06}});
    // Runs an octave below the pulse, 125 to 380 Hz under 250 to 760. Wobble rate and depth must
    // match the pulse's, or the layers drift apart in pitch.
    synth.add(0.0, 0.25,
              {.wave = Waveform::Sine,
               .pitchHz = {125.0, 380.0},
               .vibratoHz = 16.0,
               .vibratoCents = 45.0,
               .gain = 0.6f,
               .envelope = {.attack = 0.006, .decay = 0.2, .sustain = 0.4, .release = 0.06}});
    return synth.finish("jump", 0.6f);
}

engine::AudioClipRef makeRun() {
    SoundSynth synth(0.06, 204);
    // The scuff of the shoe: noise held between 900 and 3500 Hz, which leaves the low end free for
    // the thud that follows.
    synth.add(0.0, 0.05,
              {.wave = Waveform::Noise,
               .lowPassHz = {3500.0},
               .highPassHz = {900.0},
               .gain = 0.6f,
               .envelope = {.attack = 0.001, .decay = 0.02, .sustain = 0.0, .release = 0.01}});
    synth.add(0.0, 0.055,
              {.wave = Waveform::Sine,
               .pitchHz = {160.0, 85.0},
               .gain = 0.5f,
               .envelope = {.attack = 0.0015, .decay = 0.03, .sustain = 0.0, .release = 0.012}});
    return synth.finish("run", 0.35f);
}

engine::AudioClipRef makeCreateBomb() {
    SoundSynth synth(0.4, 205);
    // The strike of the match.
    synth.add(0.0, 0.05,
              {.wave = Waveform::Noise,
               .lowPassHz = {8000.0},
               .highPassHz = {1800.0},
               .gain = 0.8f,
               .envelope = {.attack = 0.001, .decay = 0.03, .sustain = 0.0, .release = 0.01}});
    // The hiss of the burning fuse, with crackles scattered through it.
    synth.add(0.02, 0.38,
              {.wave = Waveform::Noise,
               .lowPassHz = {9000.0, 6000.0},
               .highPassHz = {3500.0, 2600.0},
               .resonance = 1.2,
               .gain = 0.45f,
               .envelope = {.attack = 0.03, .decay = 0.3, .sustain = 0.45, .release = 0.08}});
    // One tone serves all the crackles; only their place, length and level vary.
    const Tone crackle{
        .wave = Waveform::Noise,
        .lowPassHz = {7000.0},
        .highPassHz = {1500.0},
        .envelope = {.attack = 0.0005, .decay = 0.004, .sustain = 0.0, .release = 0.002},
    };
    // With random() between 0 and 1, a crackle starts from 0.03 to 0.33 seconds and lasts 3 to 8
    // ms, so the latest ends by 0.338, inside the 0.4 second clip. Each pass draws place, length
    // and level in that order; another draw in between would change the crackles after it.
    for (int i = 0; i < 32; ++i) {
        const double at = 0.03 + synth.random() * 0.3;
        const double length = 0.003 + synth.random() * 0.005;
        synth.add(at, length, crackle, 1.0, float(0.3 + 0.6 * synth.random()));
    }
    return synth.finish("createBomb", 0.55f);
}

engine::AudioClipRef makeBomb() {
    SoundSynth synth(0.8, 206);
    // The filter closes in stages, 5000 to 1000 to 140 Hz, so the blast begins as a bright crack
    // and darkens as it fades.
    synth.add(0.0, 0.8,
              {.wave = Waveform::Noise,
               .lowPassHz = {5000.0, 1000.0, 140.0},
               .resonance = 0.9,
               .envelope = {.attack = 0.003, .decay = 0.55, .sustain = 0.0, .release = 0.15}});
    // The thump under the noise, sinking from 115 to 38 Hz. It stops at 0.45 seconds and leaves
    // the tail to the noise layers.
    synth.add(0.0, 0.45,
              {.wave = Waveform::Sine,
               .pitchHz = {115.0, 38.0},
               .gain = 0.9f,
               .envelope = {.attack = 0.002, .decay = 0.35, .sustain = 0.0, .release = 0.06}});
    // A low rumble that outlasts the blast.
    synth.add(0.0, 0.8,
              {.wave = Waveform::Noise,
               .lowPassHz = {380.0, 90.0},
               .gain = 1.2f,
               .envelope = {.attack = 0.01, .decay = 0.75, .sustain = 0.0, .release = 0.1}});
    return synth.finish("bomb", 0.9f);
}

engine::AudioClipRef makeCoin() {
    SoundSynth synth(0.25, 207);
    // Written at 440 Hz as a reference: the ratio passed to add moves it to the note wanted, so
    // one tone serves both dings.
    const Tone ding{
        .wave = Waveform::Pulse,
        .pitchHz = {440.0},
        .lowPassHz = {6000.0},
        .gain = 0.5f,
        .envelope = {.attack = 0.002, .decay = 0.12, .sustain = 0.15, .release = 0.02},
    };
    // A sine an octave up gives each ding its bell-like shine.
    const Tone shine{
        .wave = Waveform::Sine,
        .pitchHz = {880.0},
        .gain = 0.25f,
        .envelope = {.attack = 0.002, .decay = 0.1, .sustain = 0.0, .release = 0.02},
    };
    // B5 is about 987.8 Hz, a ratio of 2.245, and E6 about 1318.5, a ratio of 2.997. The same
    // ratio takes the 880 Hz shine to about 1975.5 Hz for B5, still an octave above its ding.
    const double first = SoundSynth::noteHz("B5") / 440.0;
    const double second = SoundSynth::noteHz("E6") / 440.0;
    synth.add(0.0, 0.075, ding, first);
    synth.add(0.0, 0.075, shine, first);
    // Starts 5 ms before the first ding ends at 0.075, so there is no gap between them, and ends
    // at 0.25, the full length of the clip.
    synth.add(0.07, 0.18, ding, second);
    synth.add(0.07, 0.18, shine, second);
    return synth.finish("coin", 0.6f);
}

engine::AudioClipRef makeZombieSound() {
    SoundSynth synth(0.9, 208);
    // A resonant low-pass opening and closing on a saw is a cartoon "uuurgh";
    // the wobble keeps it silly rather than menacing.
    synth.add(0.0, 0.9,
              {.wave = Waveform::Saw,
               .pitchHz = {120.0, 135.0, 88.0},
               .vibratoHz = 6.0,
               .vibratoCents = 60.0,
               .lowPassHz = {350.0, 950.0, 280.0},
               .resonance = 3.0,
               .envelope = {.attack = 0.06, .decay = 0.3, .sustain = 0.75, .release = 0.2}});
    // Follows the saw about an octave down, 60, 67 and 44 Hz under 120, 135 and 88, with the same
    // wobble, so both sound like one throat. Its filter stays at 420 Hz while the saw's moves.
    synth.add(0.0, 0.9,
              {.wave = Waveform::Pulse,
               .pitchHz = {60.0, 67.0, 44.0},
               .pulseWidth = 0.35,
               .vibratoHz = 6.0,
               .vibratoCents = 60.0,
               .lowPassHz = {420.0},
               .gain = 0.35f,
               .envelope = {.attack = 0.08, .decay = 0.3, .sustain = 0.75, .release = 0.2}});
    return synth.finish("ZombieSound", 0.7f);
}

engine::AudioClipRef makeZombieSound2() {
    SoundSynth synth(1.0, 209);
    // Two syllables, a closed "mmm" sliding into a wide, wavering "waaah".
    synth.add(0.0, 0.34,
              {.wave = Waveform::Pulse,
               .pitchHz = {150.0, 172.0},
               .pulseWidth = 0.4,
               .lowPassHz = {280.0, 520.0},
               .resonance = 2.0,
               .envelope = {.attack = 0.04, .decay = 0.1, .sustain = 0.8, .release = 0.08}});
    // Overlaps the first syllable by 0.06 seconds and starts at 185 Hz, close to the 172 where
    // that one ends, so the voice slides on without a break. 0.28 plus 0.72 fills the clip
    // exactly.
    synth.add(0.28, 0.72,
              {.wave = Waveform::Saw,
               .pitchHz = {185.0, 150.0, 96.0},
               .vibratoHz = 4.5,
               .vibratoCents = 90.0,
               .lowPassHz = {500.0, 1500.0, 320.0},
               .resonance = 4.0,
               .envelope = {.attack = 0.05, .decay = 0.4, .sustain = 0.6, .release = 0.25}});
    return synth.finish("ZombieSound2", 0.7f);
}

// Holds only a view of a literal and a plain function pointer, which lets the whole table be a
// compile-time constant.
struct Recipe {
    std::string_view name;
    engine::AudioClipRef (*make)();
};

// A new sound needs its line here to be found. The name must equal the one its recipe gives to
// finish: lookups go by this one, while the clip is given the other.
constexpr std::array kRecipes{
    Recipe{"mus", &makeMusic},
    Recipe{"button", &makeButton},
    Recipe{"box", &makeBox},
    Recipe{"jump", &makeJump},
    Recipe{"run", &makeRun},
    Recipe{"createBomb", &makeCreateBomb},
    Recipe{"bomb", &makeBomb},
    Recipe{"coin", &makeCoin},
    Recipe{"ZombieSound", &makeZombieSound},
    Recipe{"ZombieSound2", &makeZombieSound2},
};

} // namespace

// Renders the whole table, music included, on each call; clip i belongs to name i of names().
std::vector<engine::AudioClipRef> SoundBank::synthesizeAll() {
    std::vector<engine::AudioClipRef> clips;
    clips.reserve(kRecipes.size());
    for (const Recipe& recipe : kRecipes) clips.push_back(recipe.make());
    return clips;
}

// Renders the matching recipe alone. The match is exact, capitals included, so "zombieSound" gives
// null just as an unknown name does.
engine::AudioClipRef SoundBank::synthesize(std::string_view name) {
    for (const Recipe& recipe : kRecipes)
        if (recipe.name == name) return recipe.make();
    return nullptr;
}

// Built from the table at the first call and then kept, so the returned reference stays good
// between calls.
const std::vector<std::string>& SoundBank::names() {
    static const std::vector<std::string> kNames = [] {
        std::vector<std::string> names;
        for (const Recipe& recipe : kRecipes) names.emplace_back(recipe.name);
        return names;
    }();
    return kNames;
}

} // namespace game
