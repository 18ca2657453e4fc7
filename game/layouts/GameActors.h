#pragma once

#include "engine/core/Engine.h"
#include "engine/core/Template.h"
#include "game/layouts/LayoutKit.h"

namespace game {

class GameManager;

// The game screen is put together from one builder per actor. Each makes its
// object or template and returns what the others must be wired to; the
// screen's layout (GameLayout.cpp) only calls them and wires the results.

// The effects a blast or a butted box lets out.
struct EffectTemplates {
    engine::TemplateRef explosion;
    engine::TemplateRef zombieBurst;
};
EffectTemplates effectTemplates(LayoutKit& kit);

engine::TemplateRef coinTemplate(LayoutKit& kit);
engine::TemplateRef coinsSpentTemplate(LayoutKit& kit);
engine::TemplateRef bombTemplate(LayoutKit& kit, const EffectTemplates& effects);
engine::TemplateRef zombieTemplate(LayoutKit& kit, const EffectTemplates& effects);

// What the character needs from the rest of the screen.
struct CharacterParts {
    engine::TemplateRef coin;
    engine::TemplateRef bomb;
    engine::TemplateRef coinsSpent;
    engine::GameObject* coinsSpentPoint = nullptr;
};
engine::GameObject& buildCharacter(LayoutKit& kit, const CharacterParts& parts);

// The scrolling backdrop, the grass and the solid ground.
void buildScenery(LayoutKit& kit);
// The invisible walls around the visible area.
void buildWalls(LayoutKit& kit);

// The coin, score and level plates, the back button and the controls, wired
// to the game controller and the character.
void buildHud(LayoutKit& kit, engine::GameObject& canvas, GameManager& game, engine::GameObject& character);
// Calm play's glows round the answer boxes and the plate that shows a fact.
void buildCalmPlay(LayoutKit& kit, engine::GameObject& canvas, GameManager& game);
// The panel shown at the end of a game.
void buildResultsPanel(LayoutKit& kit, engine::GameObject& canvas, GameManager& game);
// The pause button and the pause panel over everything else.
void buildPause(LayoutKit& kit, engine::GameObject& canvas, GameManager& game);

// The physics layers of the game screen and which of them meet.
void setPlayFieldLayers(engine::Engine& engine);

} // namespace game
