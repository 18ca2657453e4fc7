#include "QuizTestSupport.h"

#include "engine/render/Renderer.h"
#include "game/layouts/PlayField.h"
#include "game/quiz/NumberLayout.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <numeric>
#include <ostream>

using namespace testsupport;
using engine::GameObject;

namespace {

constexpr float kTolerance = 1e-4f;

// One digit place as it was drawn.
struct DrawnPlace {
    std::string sprite;
    float x = 0, y = 0;
};

struct DrawnBox {
    float x = 0, y = 0;
    std::vector<DrawnPlace> places; // in reading order
};

// Keeps what the digit places of every question and answer box looked like
// when the last frame was drawn, so a number laid out only after the drawing
// counts as wrong.
class DigitSnapshot : public engine::Renderer {
public:
    explicit DigitSnapshot(std::map<std::string, DrawnBox>& out) : out_(out) {}
    void draw(engine::Engine& engine) override {
        out_.clear();
        for (GameObject* o : engine.objectsInOrder()) {
            const bool question = o->name().starts_with("QuestionBox");
            if (!question && !o->name().starts_with("AnswerBox_")) continue;
            DrawnBox& box = out_[o->name()];
            box.x = o->position().x;
            box.y = o->position().y;
            for (const char* name : {"one", "two", "three"}) {
                GameObject* place = o->findChild(name);
                if (!place) continue;
                const auto* sr = place->getComponent<engine::SpriteRenderer>();
                box.places.push_back({sr && sr->sprite ? sr->sprite->name : "", place->position().x, place->position().y});
            }
        }
    }

private:
    std::map<std::string, DrawnBox>& out_;
};

// The digits a box shows read `number`, stand side by side one digit cell
// apart (the spacing of printed figures) at the box's height, and the group
// is centred on the box.
void expectOneCentredNumber(const DrawnBox& box, int number) {
    std::vector<DrawnPlace> digits;
    for (const DrawnPlace& p : box.places)
        if (p.sprite != "blankBox") digits.push_back(p);
    ASSERT_FALSE(digits.empty());
    std::string read;
    for (const DrawnPlace& p : digits) read += p.sprite.back();
    ASSERT_EQ(read, std::to_string(number));
    for (std::size_t i = 0; i + 1 < digits.size(); ++i)
        EXPECT_NEAR(digits[i + 1].x - digits[i].x, game::kDigitSize.x, kTolerance)
            << "digits " << i << " and " << i + 1 << " of " << number;
    for (const DrawnPlace& p : digits) EXPECT_NEAR(p.y, box.y, kTolerance) << number;
    EXPECT_NEAR((digits.front().x + digits.back().x) / 2, box.x, kTolerance) << number << " is centred";
}

struct Drawn {
    GameScreen screen{{7}};
    std::map<std::string, DrawnBox> boxes;
    Drawn() { screen.engine.setRenderer(std::make_unique<DigitSnapshot>(boxes)); }
    // Asks questions until `done` holds for the one on show (or gives up).
    bool askUntil(const std::function<bool()>& done) {
        for (int i = 0; i < 2000; ++i) {
            screen.state().newQuestion = true;
            screen.engine.runFrame();
            if (done()) return true;
        }
        return false;
    }
};

std::vector<int> range(int from, int to) {
    std::vector<int> out(std::size_t(to - from + 1));
    std::iota(out.begin(), out.end(), from);
    return out;
}

struct Sweep {
    const char* name;
    std::vector<int> numbers;
    // Brings `n` on screen, drawn, and checks the boxes that show it.
    std::function<void(Drawn&, int n)> showAndCheck;
};

// The listing of the cases shows their names, not the bytes of a function.
void PrintTo(const Sweep& sweep, std::ostream* os) { *os << sweep.name; }

} // namespace

class NumbersAreCentredGroups : public ::testing::TestWithParam<Sweep> {};

TEST_P(NumbersAreCentredGroups, InTheFrameThatShowsThem) {
    const Sweep& sweep = GetParam();
    Drawn d;
    for (int n : sweep.numbers) {
        SCOPED_TRACE(n);
        sweep.showAndCheck(d, n);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Game, NumbersAreCentredGroups,
    ::testing::Values(
        Sweep{"EveryProductInEveryAnswerBox", range(0, 144),
              [](Drawn& d, int n) {
                  for (int slot = 0; slot < 4; ++slot) d.screen.game->theSwitch(slot, n);
                  d.screen.engine.runFrame();
                  for (int slot = 1; slot <= 4; ++slot) {
                      SCOPED_TRACE(slot);
                      expectOneCentredNumber(d.boxes["AnswerBox_" + std::to_string(slot)], n);
                  }
              }},
        Sweep{"EveryFactor", range(0, 12),
              [](Drawn& d, int n) {
                  ASSERT_TRUE(d.askUntil([&] { return d.screen.game->question[1] == n; }));
                  expectOneCentredNumber(d.boxes["QuestionBox2"], n);
                  expectOneCentredNumber(d.boxes["QuestionBox1"], 7);
              }},
        Sweep{"EveryTable", range(1, 12),
              [](Drawn& d, int n) {
                  d.screen.state().timeTables = {n};
                  ASSERT_TRUE(d.askUntil([] { return true; }));
                  expectOneCentredNumber(d.boxes["QuestionBox1"], n);
                  // The products the controller itself drew are laid out too.
                  for (int slot = 0; slot < 4; ++slot)
                      expectOneCentredNumber(d.boxes["AnswerBox_" + std::to_string(slot + 1)],
                                             d.screen.shown(slot));
              }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(NumberLayout, FollowsEverySpriteChangeAndKeepsEachPlaceItsHeight) {
    // A bare box with two places, as a question box has, and nothing else.
    engine::Engine engine;
    GameObject& box = engine.createObject("box");
    box.setPosition({3, 2, 0});
    auto digit = [](char d) { return engine::makeSprite(std::string("digit") + d, {0.5f, 0.75f}); };
    auto place = [&](const char* name, float y, engine::SpriteRef sprite) -> GameObject& {
        GameObject& p = engine.createObject(name);
        p.setParent(&box, false);
        p.setLocalPosition({0.9f, y, 0.25f});
        p.addComponent<engine::SpriteRenderer>().sprite = std::move(sprite);
        return p;
    };
    // The empty place shows a blank made at another size: still blank.
    GameObject& one = place("one", 0.1f, engine::makeSprite("blankBox", {2, 2}));
    GameObject& two = place("two", -0.1f, digit('7'));
    box.addComponent<game::NumberLayout>().blank = engine::makeSprite("blankBox", {0.5f, 0.75f});

    engine.runFrame();
    EXPECT_NEAR(two.localPosition().x, 0, kTolerance) << "a lone digit stands in the middle";

    // No question is set up here: the sprites alone changed.
    one.getComponent<engine::SpriteRenderer>()->sprite = digit('1');
    engine.runFrame();
    EXPECT_NEAR(one.localPosition().x, -0.25f, kTolerance);
    EXPECT_NEAR(two.localPosition().x, 0.25f, kTolerance);
    EXPECT_EQ(one.localPosition().y, 0.1f);
    EXPECT_EQ(two.localPosition().y, -0.1f);
    EXPECT_EQ(two.localPosition().z, 0.25f);

    // A wider digit place (scaled) takes more room and the pair stays centred.
    two.setLocalScale({2, 1, 1});
    one.getComponent<engine::SpriteRenderer>()->sprite = digit('2');
    engine.runFrame();
    EXPECT_NEAR(one.localPosition().x, -0.5f, kTolerance);
    EXPECT_NEAR(two.localPosition().x, 0.25f, kTolerance);
}
