/*
 * Puts the character through buying bombs, taking damage, jumping, walking, footsteps and spilling
 * coins. Some tests call its methods directly in a small field and advance it by whole physics
 * steps; others work the real controls of the game screen, where boxes, labels and buttons answer
 * too. Stored coins and the "effect" setting are the state most of them turn on, and two groups
 * swap in a store that counts commits and stray writes. Most tests first run some frames so the
 * character rests on the ground before anything is measured.
 */
#include "ActorProbes.h"
#include "ActorTestSupport.h"
#include "ScreenControls.h"

#include "../BombButtonSupport.h"
#include "../quiz/QuizTestSupport.h"
#include "engine/input/Input.h"
#include "engine/physics/CircleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Animator.h"
#include "engine/render/Camera.h"
#include "engine/render/RectTransform.h"
#include "engine/render/UIImage.h"
#include "engine/ui/UIButton.h"
#include "game/actors/Player.h"
#include "game/layouts/PlayField.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

using engine::GameObject;
using engine::PointerEvent;
using engine::Vec2;
using engine::Vec3;
using testsupport::ActorField;

namespace {

// The size the character's scale is expected to have on every axis. The sign of x carries the
// facing, so tests compare x with plus or minus this value.
constexpr float kScale = 0.663f;
// From the standing character's head (its origin is at its feet) up to the
// answer boxes' undersides.
const float kGapToTheBoxes = game::kAnswerBoxY - game::kAnswerBoxHeight / 2 - (game::kPlayerStartY + game::kPlayerHeight);

using testsupport::countNamed;

// Gives the matches in the engine's own object order, which the coin spill test relies on to pair
// each coin with its point. Objects already waiting for removal are left out.
std::vector<GameObject*> named(engine::Engine& e, const std::string& name) {
    std::vector<GameObject*> out;
    for (GameObject* o : e.objectsInOrder())
        if (o->name() == name && !o->isPendingDestroy()) out.push_back(o);
    return out;
}

// A store that tells whether every write came inside a transaction.
class CountingPrefs final : public engine::PrefsStore {
public:
    // The transparent comparison lets find take a string_view without building a string first.
    std::map<std::string, std::int32_t, std::less<>> values;
    // Tests set this back to 0 after the settling frames, so that only the action under test is
    // counted.
    int commits = 0;
    int writesOutsideAScope = 0;

    bool hasKey(std::string_view key) const override { return values.find(key) != values.end(); }
    // A missing key reads as 0, just like a stored 0. A test that must tell the two apart has to
    // ask hasKey as well.
    std::int32_t getInt(std::string_view key) const override {
        auto it = values.find(key);
        return it == values.end() ? 0 : it->second;
    }
    // A write outside a transaction is still stored, only counted, so the values stay right and
    // the test reports the stray write on its own.
    void setInt(std::string_view key, std::int32_t value) override {
        if (!inTransaction()) ++writesOutsideAScope;
        values[std::string(key)] = value;
    }
    std::vector<std::string> keys() const override {
        std::vector<std::string> out;
        for (const auto& entry : values) out.push_back(entry.first);
        return out;
    }

protected:
    // The values are in the map by now, so there is nothing left to write and the call is only
    // counted.
    void commitTransaction() override { ++commits; }
};

// Runs frames until exactly one more physics step has been taken; at 60
// frames a second a frame holds at most one 0.02 s step.
void step(engine::Engine& e) {
    // A frame of 1/60 s is shorter than a step of 0.02 s, so some frames take none: six frames
    // last 0.1 s and hold five steps. The loop has no frame limit and relies on the engine still
    // taking steps.
    const auto before = e.physicsStepsTaken();
    while (e.physicsStepsTaken() == before) e.runFrame();
}
// Counts steps, not frames, so n of them are n x 0.02 s of physics.
void steps(engine::Engine& e, int n) {
    for (int i = 0; i < n; ++i) step(e);
}

// Runs after the character's own step in every physics step (components
// step in the order they were added).
struct AfterPlayerStep : engine::Component {
    // Has to be set before the next physics step, because calling an empty std::function throws.
    std::function<void()> each;
    void onPhysicsStep() override { each(); }
};

// These helpers dereference the component without a check, so they are only for the character and
// for objects known to carry it.
game::Player& playerOf(ActorField& f) { return *f.character->getComponent<game::Player>(); }
engine::Rigidbody& bodyOf(GameObject& c) { return *c.getComponent<engine::Rigidbody>(); }
float animSpeed(GameObject& c) { return c.getComponent<engine::Animator>()->getFloat("speed"); }

using testsupport::buttonNamed;
using testsupport::characterOf;
using testsupport::fingerDown;
using testsupport::fingerUp;
using testsupport::standAt;

// A box moves when it is butted, so this tells whether any of the four has been hit and is still
// moving.
bool anyBoxMoving(testsupport::GameScreen& s) {
    for (int slot = 0; slot < 4; ++slot)
        if (s.answerBox(slot).isMoving) return true;
    return false;
}

} // namespace

// ------------------------------------------------------------ the bomb purchase

struct PurchaseCase {
    const char* name;
    std::optional<int> coins; // none: no key stored
    int effect;
    // None means the key must still be missing afterwards, not that it holds 0.
    std::optional<int> stored; // after the purchase
    bool bought;
    // Follows what is left after the purchase: 20 - 10 = 10 still pays for another bomb, 10 - 10 =
    // 0 does not.
    bool buttonLit;
};

// GoogleTest finds this by argument lookup and prints the case's name in a failure instead of its
// raw bytes.
void PrintTo(const PurchaseCase& c, std::ostream* os) { *os << c.name; }

class BombPurchase : public testing::TestWithParam<PurchaseCase> {};

TEST_P(BombPurchase, CostsTenCoinsInOneCommitOrNothing) {
    const PurchaseCase& c = GetParam();
    ActorField f({{"effect", c.effect}});
    CountingPrefs store;
    // This store takes the place of the field's own, so the setting given to the field has to be
    // entered again here.
    store.values["effect"] = c.effect;
    if (c.coins) store.values["coins"] = *c.coins;
    f.engine.setPrefs(&store);
    engine::UIButton& button = testsupport::addBombButton(f.engine).button;
    // Half a second for the character to settle and for any start-up work to be done with.
    f.frames(30);
    store.commits = 0;

    playerOf(f).dropTheBomb();
    // Checked apart from the value, since getInt would give 0 for a missing key too and hide a
    // purchase attempt that created it.
    EXPECT_EQ(store.hasKey("coins"), c.stored.has_value());
    if (c.stored) {
        EXPECT_EQ(store.getInt("coins"), *c.stored);
    }
    EXPECT_EQ(countNamed(f.engine, "bomb"), c.bought ? 1 : 0);
    EXPECT_EQ(countNamed(f.engine, "coinsSpent"), c.bought ? 1 : 0);
    EXPECT_EQ(f.plays("createBomb"), c.bought && c.effect == 1 ? 1 : 0);
    // Exactly one commit with no write outside it means the purchase reaches the store as a whole;
    // a refused one must not open a commit at all.
    EXPECT_EQ(store.commits, c.bought ? 1 : 0);
    EXPECT_EQ(store.writesOutsideAScope, 0);
    EXPECT_EQ(button.interactable, c.buttonLit);
    EXPECT_EQ(button.gameObject().getComponent<engine::UIImage>()->spriteName(), c.buttonLit ? "bombOn" : "bombOff");
}

INSTANTIATE_TEST_SUITE_P(
    Stock, BombPurchase,
    testing::Values(PurchaseCase{"TenBuyAndDimTheButton", 10, 1, 0, true, false},
                    PurchaseCase{"NineBuyNothing", 9, 1, 9, false, false},
                    PurchaseCase{"TwentyLeaveTheButtonLit", 20, 1, 10, true, true},
                    PurchaseCase{"EffectsOffBuySilently", 10, 0, 0, true, false},
                    PurchaseCase{"EffectTwoBuysSilently", 10, 2, 0, true, false},
                    PurchaseCase{"NoStoredCoinsBuyNothing", std::nullopt, 1, std::nullopt, false, false}),
    [](const testing::TestParamInfo<PurchaseCase>& i) { return std::string(i.param.name); });

struct PlacementCase {
    const char* name;
    std::vector<std::string> presses; // "L+", "L-", "R+", "R-"
    // How far from the character's x the bomb appears: to the left, to the right, or 0 when no
    // button has been released yet.
    float dx;
};

void PrintTo(const PlacementCase& c, std::ostream* os) { *os << c.name; }

class BombPlacement : public testing::TestWithParam<PlacementCase> {};

TEST_P(BombPlacement, FollowsTheLastReleasedMoveButton) {
    const PlacementCase& c = GetParam();
    ActorField f;
    // A marker point away from the origin and scaled, so that keeping the
    // world position and the unit scale both show.
    f.parts.coinsSpentPoint->setPosition({3, -1, 0});
    f.parts.coinsSpentPoint->setLocalScale({2, 2, 1});
    f.frames(30);
    game::Player& p = playerOf(f);
    // No frame runs between the presses, so the character does not walk and only the remembered
    // side changes.
    for (const std::string& press : c.presses) {
        if (press == "L+") p.moveLeftPressed();
        if (press == "L-") p.moveLeftReleased();
        if (press == "R+") p.moveRightPressed();
        if (press == "R-") p.moveRightReleased();
    }
    const Vec3 at = f.character->position();
    p.dropTheBomb();
    const auto bombs = named(f.engine, "bomb");
    // Stops the test here if the count is wrong, because the next lines index the first element.
    ASSERT_EQ(bombs.size(), 1u);
    EXPECT_FLOAT_EQ(bombs[0]->position().x, at.x + c.dx);
    EXPECT_FLOAT_EQ(bombs[0]->position().y, at.y);
    const auto markers = named(f.engine, "coinsSpent");
    ASSERT_EQ(markers.size(), 1u);
    // The marker hangs under the point yet stands one unit above the character's origin. Taking
    // that place as a local position would shift it by the point's own (3, -1) and double it by
    // the scale.
    EXPECT_EQ(markers[0]->parent(), f.parts.coinsSpentPoint);
    EXPECT_NEAR(markers[0]->position().x, at.x, 1e-5f);
    EXPECT_NEAR(markers[0]->position().y, at.y + 1, 1e-5f);
    EXPECT_EQ(markers[0]->localScale(), (Vec3{1, 1, 1}));
    // The character's origin is at its feet; the marker's picture shows over its head.
    const GameObject* look = markers[0]->findChild("look");
    ASSERT_NE(look, nullptr);
    EXPECT_GT(look->position().y, at.y + game::kPlayerHeight);
}

// In the last case left is released and right only pressed, so the bomb still goes to the left.
INSTANTIATE_TEST_SUITE_P(
    Side, BombPlacement,
    testing::Values(PlacementCase{"NoButtonEverReleased", {"R+"}, 0.f},
                    PlacementCase{"LeftReleasedLast", {"R+", "R-", "L+", "L-"}, -0.1f},
                    PlacementCase{"RightReleasedLast", {"L+", "L-", "R+", "R-"}, 0.1f},
                    PlacementCase{"APressChangesNothing", {"L+", "L-", "R+"}, -0.1f}),
    [](const testing::TestParamInfo<PlacementCase>& i) { return std::string(i.param.name); });

// The HUD's bomb button reaches the character: a tap spends the coins and
// refreshes the label and the button.
TEST(CharacterOnTheGameScreen, TheBombButtonBuysABomb) {
    // Ten coins pay for exactly one bomb, so the purchase must empty the label and dim the button
    // at once.
    testsupport::GameScreen s({3}, 1, {{"coins", 10}});
    engine::UIButton& bomb = buttonNamed(s.engine, "BombButton");
    ASSERT_TRUE(bomb.interactable);
    fingerDown(s.engine, "BombButton");
    fingerUp(s.engine, "BombButton");
    s.engine.runFrame();
    EXPECT_EQ(s.prefs.getInt("coins"), 0);
    EXPECT_EQ(countNamed(s.engine, "bomb"), 1);
    EXPECT_EQ(s.game->totCoinsText->text, "0");
    EXPECT_FALSE(bomb.interactable);
}

// The pad's A is the jump button's shortcut and X the bomb button's.
TEST(CharacterOnTheGameScreen, ThePadJumpsWithAAndBuysWithX) {
    testsupport::GameScreen s({3}, 1, {{"coins", 10}});
    GameObject& c = characterOf(s.engine);
    standAt(s, 0);
    s.engine.input().pushKeyPress(engine::Key::GamepadA);
    s.engine.runFrame();
    // Only a lower bound, as the frame may hold a physics step that has already changed the
    // take-off speed.
    EXPECT_GT(bodyOf(c).velocity().y, 10.f);
    s.engine.input().pushKeyPress(engine::Key::GamepadX);
    s.engine.runFrame();
    EXPECT_EQ(s.prefs.getInt("coins"), 0);
    EXPECT_EQ(countNamed(s.engine, "bomb"), 1);
}

// ------------------------------------------------------------ damage

struct DamageCase {
    const char* name;
    int coins;
    const char* tag;
    // The coins less 20, but not under 0: 25 leaves 5, while 15 leaves 0 and not -5.
    int stored;
};

void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.name; }

class Damage : public testing::TestWithParam<DamageCase> {};

TEST_P(Damage, ADamagingTouchThrowsUpAndCostsTwentyFlooredAtZero) {
    const DamageCase& c = GetParam();
    ActorField f;
    CountingPrefs store;
    store.values = {{"coins", c.coins}, {"effect", 1}};
    f.engine.setPrefs(&store);
    f.frames(30);
    // The tag alone decides; the untagged case has the same shape, layer and place and must cost
    // nothing.
    const bool hurts = std::string(c.tag) == "damagePlayer";
    // Something that hurts, over the standing character, as a zombie's part is.
    GameObject& harm = f.engine.createObject("harm");
    harm.setTag(c.tag);
    harm.setLayer(game::kDamageLayer);
    harm.setPosition(f.character->position());
    auto& hit = harm.addComponent<engine::CircleCollider>();
    hit.setRadius(0.3f);
    // A trigger reports the touch without pushing the body, so any change of velocity comes from
    // the character's own answer.
    hit.setTrigger(true);
    store.commits = 0;
    step(f.engine);
    EXPECT_EQ(store.getInt("coins"), c.stored);
    // A hurting touch commits once even when there were no coins to take, as the case with 0 coins
    // shows.
    EXPECT_EQ(store.commits, hurts ? 1 : 0);
    EXPECT_EQ(store.writesOutsideAScope, 0);
    const Vec2 v = bodyOf(*f.character).velocity();
    if (hurts) {
        // Compared exactly: after the step of the touch the velocity is the throw itself, whatever
        // the body had before.
        EXPECT_EQ(v, (Vec2{0, 15}));
    } else {
        EXPECT_NEAR(v.y, 0, 0.5f) << "left standing";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Coins, Damage,
    testing::Values(DamageCase{"FifteenLeaveNothing", 15, "damagePlayer", 0},
                    DamageCase{"TwentyFiveLeaveFive", 25, "damagePlayer", 5},
                    DamageCase{"NoneStayNone", 0, "damagePlayer", 0},
                    DamageCase{"AnUntaggedTouchCostsNothing", 25, "Untagged", 25}),
    [](const testing::TestParamInfo<DamageCase>& i) { return std::string(i.param.name); });

// ------------------------------------------------------------ jumping

struct JumpCase {
    const char* name;
    bool inTheAir;
    int effect;
};

void PrintTo(const JumpCase& c, std::ostream* os) { *os << c.name; }

class JumpButton : public testing::TestWithParam<JumpCase> {};

// The two outcomes are independent: the sound depends only on "effect" being 1, the jump only on
// standing on the ground.
TEST_P(JumpButton, SoundsEvenInTheAirAndJumpsOnlyFromTheGround) {
    const JumpCase& c = GetParam();
    ActorField f({{"coins", 20}, {"effect", c.effect}});
    f.frames(30);
    if (c.inTheAir) {
        // Lifted by hand, the character still counts as grounded until physics has looked again,
        // so a few steps pass before the flag is asserted.
        f.character->setPosition({0, 1, 0});
        steps(f.engine, 3);
    }
    game::Player& p = playerOf(f);
    ASSERT_EQ(p.isGrounded, !c.inTheAir);
    const Vec2 before = bodyOf(*f.character).velocity();
    // No step runs between the two readings, so gravity has no part in them and they can be
    // compared exactly.
    p.jump();
    const Vec2 after = bodyOf(*f.character).velocity();
    EXPECT_EQ(f.plays("jump"), c.effect == 1 ? 1 : 0);
    if (c.inTheAir) {
        EXPECT_EQ(after, before);
    } else {
        EXPECT_EQ(after.y, p.jumpHeight);
        EXPECT_GT(p.jumpHeight, 1.f) << "the screen sets a jump that reaches the boxes";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Where, JumpButton,
    testing::Values(JumpCase{"OnTheGround", false, 1}, JumpCase{"InTheAir", true, 1},
                    JumpCase{"OnTheGroundEffectsOff", false, 0}, JumpCase{"OnTheGroundEffectTwoIsOff", false, 2}),
    [](const testing::TestParamInfo<JumpCase>& i) { return std::string(i.param.name); });

TEST(Keyboard, HeldSpaceJumpsInEveryGroundedStepWithoutASound) {
    ActorField f;
    f.frames(30);
    game::Player& p = playerOf(f);
    int groundedSteps = 0, takeOffs = 0;
    bool wasGrounded = true;
    auto& probe = f.character->addComponent<AfterPlayerStep>();
    // Added after the character's component, the probe sees the flag and the velocity as that step
    // left them: a grounded step must already carry the jump's speed. A take-off is counted on the
    // first airborne step after a grounded one.
    probe.each = [&] {
        if (p.isGrounded) {
            ++groundedSteps;
            EXPECT_EQ(bodyOf(*f.character).velocity().y, p.jumpHeight);
        }
        if (wasGrounded && !p.isGrounded) ++takeOffs;
        wasGrounded = p.isGrounded;
    };
    f.engine.input().setKeyHeld(engine::Key::Space, true);
    // Three seconds of physics, long enough for several jumps and landings.
    steps(f.engine, 150);
    EXPECT_GE(takeOffs, 3) << "it lands and jumps again while the key stays down";
    EXPECT_GE(groundedSteps, takeOffs);
    EXPECT_EQ(f.plays("jump"), 0);
}

// A jump clears the boxes' undersides with room to spare; the throw of a
// zombie or of a damaging touch stays clearly below them.
TEST(CharacterReach, AJumpRisesPastTheBoxesAndAThrowStaysBelow) {
    struct Case {
        const char* name;
        bool jump;
    };
    for (const Case c : {Case{"jump", true}, Case{"throw", false}}) {
        SCOPED_TRACE(c.name);
        ActorField f;
        f.frames(30);
        const float start = f.character->position().y;
        if (c.jump) {
            playerOf(f).jump();
        } else {
            // The same upward speed the damage test expects from a touch.
            bodyOf(*f.character).setVelocity({0, 15});
        }
        float peak = start;
        // 60 steps are 1.2 s, which has to cover both the rise and the landing, since the last
        // check wants the character back where it started.
        for (int i = 0; i < 60; ++i) {
            step(f.engine);
            peak = std::max(peak, f.character->position().y);
        }
        // The rise of the origin equals the rise of the head, so it can be held against the gap
        // between head and boxes.
        const float rise = peak - start;
        if (c.jump) {
            EXPECT_GT(rise, kGapToTheBoxes + 0.5f);
        } else {
            EXPECT_LT(rise, kGapToTheBoxes - 0.25f);
        }
        EXPECT_NEAR(f.character->position().y, start, 0.02f) << "back on the ground";
    }
}

TEST(CharacterOnTheGameScreen, AJumpFromStandingButtsTheBoxAbove) {
    for (int slot = 0; slot < 4; ++slot) {
        SCOPED_TRACE(slot);
        // A new screen for each slot, so that a box moved or an answer judged in one round cannot
        // count in the next.
        testsupport::GameScreen s({6});
        standAt(s, game::kAnswerBoxX[slot]);
        ASSERT_FALSE(anyBoxMoving(s));
        fingerDown(s.engine, "JumpButton");
        bool bumped = false;
        // Stops at the first frame in which the box moves, or gives up after a second.
        for (int i = 0; i < 60 && !bumped; ++i) {
            s.engine.runFrame();
            bumped = s.answerBox(slot).isMoving;
        }
        fingerUp(s.engine, "JumpButton");
        EXPECT_TRUE(bumped);
        // The test does not look up which box holds the right answer, so it accepts either result:
        // a zombie for a wrong one or one correct question for a right one.
        EXPECT_TRUE(s.state().zombieSpawned || s.game->numOfQuestionsCorrect == 1) << "the butt is judged";
    }
}

TEST(CharacterOnTheGameScreen, AThrowFromStandingTouchesNoBox) {
    for (int slot = 0; slot < 4; ++slot) {
        SCOPED_TRACE(slot);
        testsupport::GameScreen s({6});
        standAt(s, game::kAnswerBoxX[slot]);
        bodyOf(characterOf(s.engine)).setVelocity({0, 15});
        for (int i = 0; i < 90; ++i) {
            s.engine.runFrame();
            // Asked in every frame because a box may have come to rest again by the end of the 90.
            ASSERT_FALSE(anyBoxMoving(s)) << "frame " << i;
        }
        EXPECT_FALSE(s.state().zombieSpawned);
        EXPECT_EQ(s.game->numOfQuestionsCorrect, 0);
    }
}

TEST(CharacterOnTheGameScreen, WalkingTheWholeWidthButtsNoBox) {
    testsupport::GameScreen s({6});
    GameObject& c = characterOf(s.engine);
    // Up to where the walls stop its picture.
    const float edge = s.engine.mainCamera()->halfExtents().x - game::kPlayerPictureSize.x * kScale / 2 - 0.05f;
    standAt(s, -edge);
    fingerDown(s.engine, "MoveRight", 1);
    // The frame limit ends the loop if the character gets stuck, and the check after it then
    // fails. frameIndex counts from the engine's start, so the way back has the higher limit of
    // 2000.
    while (c.position().x < edge && s.engine.frameIndex() < 1000) {
        s.engine.runFrame();
        ASSERT_FALSE(anyBoxMoving(s)) << "at x " << c.position().x;
    }
    fingerUp(s.engine, "MoveRight", 1);
    EXPECT_GE(c.position().x, edge);
    fingerDown(s.engine, "MoveLeft", 2);
    while (c.position().x > -edge && s.engine.frameIndex() < 2000) {
        s.engine.runFrame();
        ASSERT_FALSE(anyBoxMoving(s)) << "at x " << c.position().x;
    }
    fingerUp(s.engine, "MoveLeft", 2);
    EXPECT_LE(c.position().x, -edge);
    EXPECT_FALSE(s.state().zombieSpawned);
    EXPECT_EQ(s.game->numOfQuestionsCorrect, 0);
}

// ------------------------------------------------------------ walking

TEST(MoveButtons, BothHeldCancelFaceRightAndStillSoundFootsteps) {
    ActorField f;
    f.frames(30);
    const float x = f.character->position().x;
    game::Player& p = playerOf(f);
    p.moveLeftPressed();
    p.moveRightPressed();
    // Thirteen steps is the time of one footstep, so exactly one sound is due though the character
    // stays in place.
    steps(f.engine, 13);
    EXPECT_NEAR(f.character->position().x, x, 1e-4f);
    EXPECT_EQ(f.character->localScale(), (Vec3{kScale, kScale, kScale}));
    EXPECT_EQ(animSpeed(*f.character), 1.f);
    EXPECT_EQ(f.plays("run"), 1);
}

TEST(MoveButtons, WalkByPositionAtFiveUnitsASecond) {
    ActorField f;
    f.frames(30);
    game::Player& p = playerOf(f);
    const float x = f.character->position().x;
    p.moveLeftPressed();
    // 10 steps x 0.02 s x 5 units a second is 1 unit.
    steps(f.engine, 10);
    EXPECT_NEAR(f.character->position().x, x - 1.f, 1e-4f);
    EXPECT_EQ(f.character->localScale(), (Vec3{-kScale, kScale, kScale}));
    EXPECT_EQ(bodyOf(*f.character).velocity().x, 0.f) << "the body is not pushed";
    p.moveLeftReleased();
    steps(f.engine, 5);
    EXPECT_NEAR(f.character->position().x, x - 1.f, 1e-4f);
}

// Button walking sets the scale's sign and leaves the keyboard's facing
// alone: axis left, button right, axis left walks left facing right.
TEST(MoveButtons, ButtonWalkingLeavesTheKeyboardFacingAlone) {
    ActorField f;
    f.frames(30);
    game::Player& p = playerOf(f);
    engine::Input& in = f.engine.input();
    // The keyboard remembers its facing and negates the scale only when that changes. Left makes
    // the scale negative; the right button makes it positive but the memory still says left. Left
    // again is therefore no turn and the scale stays positive, and the following right is a turn
    // that makes it negative.
    in.setAxis("Horizontal", -1);
    steps(f.engine, 3);
    EXPECT_EQ(f.character->localScale().x, -kScale) << "the axis turned it";
    EXPECT_EQ(animSpeed(*f.character), 1.f);
    in.setAxis("Horizontal", 0);
    p.moveRightPressed();
    steps(f.engine, 2);
    p.moveRightReleased();
    EXPECT_EQ(f.character->localScale().x, kScale);
    in.setAxis("Horizontal", -1);
    const float x = f.character->position().x;
    steps(f.engine, 5);
    EXPECT_LT(f.character->position().x, x - 0.3f) << "walks left";
    EXPECT_EQ(f.character->localScale().x, kScale) << "still facing right";
    in.setAxis("Horizontal", 1);
    step(f.engine);
    EXPECT_EQ(f.character->localScale().x, -kScale) << "the next turn negates the scale it has";
    EXPECT_EQ(f.plays("run"), 0) << "keyboard walking makes no footsteps";
}

struct FootstepCase {
    const char* name;
    // While effects are off the footstep timer must stand still, so these steps are added whole to
    // the first sound's step.
    int stepsWithEffectsOff; // after the press, before effects go on
    int represseAt;          // steps after the press; -1: never
    std::vector<int> soundsAt; // steps after the press
};

void PrintTo(const FootstepCase& c, std::ostream* os) { *os << c.name; }

class Footsteps : public testing::TestWithParam<FootstepCase> {};

TEST_P(Footsteps, SoundOnceTheTimerFallsBelowZero) {
    const FootstepCase& c = GetParam();
    // Starts with effects off only when the case has silent steps; otherwise the first step
    // already counts.
    ActorField f({{"coins", 0}, {"effect", c.stepsWithEffectsOff > 0 ? 0 : 1}});
    f.frames(30);
    game::Player& p = playerOf(f);
    p.moveRightPressed();
    std::vector<int> heard;
    int last = 0;
    for (int n = 1; n <= 60; ++n) {
        // Both changes are made before step n is taken, so step n is the first to feel them.
        if (n == c.represseAt) p.moveRightPressed();
        if (n == c.stepsWithEffectsOff + 1) f.prefs.setInt("effect", 1);
        step(f.engine);
        // The count of plays is compared after every step, so the number recorded is the step in
        // which the sound came.
        if (f.plays("run") != last) heard.push_back(n);
        last = f.plays("run");
    }
    EXPECT_EQ(heard, c.soundsAt);
}

// A sound comes on every 13th counted step. With 20 silent steps the first is at 20 + 13 = 33. A
// press before step 10 makes that step the first of a new count, so the sound comes at 9 + 13 = 22
// instead of 13.
INSTANTIATE_TEST_SUITE_P(
    Timer, Footsteps,
    testing::Values(FootstepCase{"EveryThirteenSteps", 0, -1, {13, 26, 39, 52}},
                    FootstepCase{"NoTimeCountedWithEffectsOff", 20, -1, {33, 46, 59}},
                    FootstepCase{"APressRestartsTheTimer", 0, 10, {22, 35, 48}}),
    [](const testing::TestParamInfo<FootstepCase>& i) { return std::string(i.param.name); });

// The physics step refreshes the coin label and the bomb button only while
// a bomb can be bought; below that the other paths do it.
TEST(CharacterOnTheGameScreen, TheStepRefreshesTheCoinsOnlyFromTen) {
    testsupport::GameScreen s({3});
    engine::UIButton& bomb = buttonNamed(s.engine, "BombButton");
    s.prefs.setInt("coins", 10);
    step(s.engine);
    EXPECT_EQ(s.game->totCoinsText->text, "10");
    EXPECT_TRUE(bomb.interactable);
    // Written straight to the store, past the paths that would refresh the screen. With 9 coins
    // the steps leave the label at "10" and the button lit; 42 is enough for a bomb, so one step
    // brings the label up to date.
    s.prefs.setInt("coins", 9);
    steps(s.engine, 5);
    EXPECT_EQ(s.game->totCoinsText->text, "10");
    EXPECT_TRUE(bomb.interactable);
    s.prefs.setInt("coins", 42);
    step(s.engine);
    EXPECT_EQ(s.game->totCoinsText->text, "42");
}

// ------------------------------------------------------------ the coin spill

TEST(CoinSpill, TenCoinsFromTheTenPointsWithRandomVelocities) {
    ActorField f({{"coins", 20}, {"effect", 1}}, 7);
    f.frames(30);
    // A copy of the engine's generator taken just before the spill, so it yields the same numbers
    // without using up the engine's. Any extra draw in the spill, or another order, would put the
    // two out of line.
    engine::Random expected = f.engine.random();
    playerOf(f).spawnTheLostCoins();
    const auto coins = named(f.engine, "goldCoin");
    ASSERT_EQ(coins.size(), 10u);
    for (std::size_t i = 0; i < coins.size(); ++i) {
        SCOPED_TRACE(i);
        // Points are numbered from 1, coins from 0: the first coin belongs to CoinSpill1.
        const GameObject* point = f.character->findChild("CoinSpill" + std::to_string(i + 1));
        ASSERT_NE(point, nullptr);
        EXPECT_EQ(coins[i]->position(), point->position());
        const float vx = expected.range(-5.f, 5.f);
        const float vy = expected.range(5.f, 10.f);
        // No frame has run since the spill, so position and velocity are still exactly as set.
        EXPECT_EQ(bodyOf(*coins[i]).velocity(), (Vec2{vx, vy})) << "x drawn first, then y";
    }
    EXPECT_EQ(f.prefs.getInt("coins"), 20) << "the spill itself costs nothing";
}
