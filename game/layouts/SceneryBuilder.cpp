#include "game/layouts/GameActors.h"

#include "engine/physics/BoxCollider.h"
#include "game/actors/RotateY.h"
#include "game/actors/repeatingBackGround.h"
#include "game/layouts/PlayField.h"

#include <string>
#include <vector>

namespace game {

using namespace engine;

namespace {

// A piece lands kJumpToX - resetPosition = 78 units right of where it left,
// so six pieces 13 apart close the ring. A piece jumps in the first frame
// its x is below the reset line and so lands up to one frame's travel off its
// place, a little differently each lap: drawing each piece a touch wider than
// the spacing lets those slips, and the rounding to whole pixels, never open
// a seam (0.05 units is ten frames' travel and about four pixels).
constexpr int kRowPieces = 6;
constexpr float kRowSpacing = 13.f;
constexpr float kRowOverlap = 0.05f;
constexpr float kRowFirstX = -26.f;

std::vector<GameObject*> scrollingRow(LayoutKit& kit, const std::string& name, const std::string& picture, float y,
                                      float height, int order) {
    std::vector<GameObject*> pieces;
    for (int i = 0; i < kRowPieces; ++i) {
        GameObject& piece = kit.sprite(name + std::to_string(i + 1), picture, {kRowFirstX + kRowSpacing * float(i), y, 0},
                                       {kRowSpacing + kRowOverlap, height}, order);
        piece.addComponent<repeatingBackGround>();
        pieces.push_back(&piece);
    }
    return pieces;
}

} // namespace

void buildScenery(LayoutKit& kit) {
    for (GameObject* hills : scrollingRow(kit, "Hills", "backgroundHills", -1.f, 5, -10))
        kit.hillTrees(*hills, {kRowSpacing + kRowOverlap, 5});
    scrollingRow(kit, "Clouds", "backgroundClouds", 2.6f, 3, -9);
    kit.sprite("Sun", "sun", {7.9f, 2.6f, 0}, {1.8f, 1.8f}, -8).addComponent<RotateY>();
    // The grass stays put: the character, the zombies and the resting coins
    // stand on it, and a ground sliding under them would look like ice.
    kit.groundStrip();
    GameObject& ground = kit.object("Ground", {0, kGroundTop - 0.9f, 0});
    ground.setLayer(kGroundLayer);
    ground.setLocalScale({18, 1.8f, 1});
    ground.addComponent<BoxCollider>();
}

} // namespace game
