#include "game/layouts/GameActors.h"

#include "game/layouts/PlayField.h"
#include "game/quiz/CalmPlay.h"
#include "game/quiz/GameManager.h"

namespace game {

using namespace engine;

namespace {
// Over the two question boxes and the sign between them, so the fact stands
// where the child was just reading its question; clear of the pause button,
// the level plate and everything under the answer boxes.
constexpr Rect kFactPlate{352, 22, 520, 140};
// Behind each box (drawn at 2), a little larger, so it shows round its edge;
// a child of the box, it rises and wobbles with it.
void buildGlows(LayoutKit& kit, CalmPlay& calm, GameManager& game) {
    const Vec2 glowSize{kAnswerBoxWidth * 288.f / 224.f, kAnswerBoxHeight * 176.f / 120.f};
    for (int slot = 0; slot < 4; ++slot) {
        GameObject* box = game.answerBoxes[std::size_t(slot)].get();
        if (!box) continue;
        GameObject& glow = kit.sprite("Glow", "boxGlow", {}, glowSize, 1, box);
        glow.setLocalPosition({0, 0, 0});
        calm.glows[std::size_t(slot)] = &glow;
        glow.setActive(false);
    }
}

} // namespace

void buildCalmPlay(LayoutKit& kit, GameObject& canvas, GameManager& game) {
    // On the controller's own object, after it, so each frame it comes after
    // the controller's; and nothing else is made unless calm play is on or
    // the game is a rematch, so a plain game holds exactly the objects it
    // always did. A rematch has the fact's plate but no glows.
    auto& calm = game.gameObject().addComponent<CalmPlay>();
    calm.game = &game;
    game.calm = &calm;
    if (!CalmPlay::teachesFacts(kit.engine())) return;
    if (CalmPlay::switchedOn(kit.engine())) buildGlows(kit, calm, game);
    GameObject& plate = kit.image(canvas, "CalmFact", kFactPlate, "hudPanel").gameObject();
    calm.factPlate = &plate;
    calm.factText = &kit.label(plate, "CalmFactText", {14, 10, 492, 120}, "", 60, TextAlign::Center, true);
    plate.setActive(false);
}

} // namespace game
