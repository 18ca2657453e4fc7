// The results panel at the end of a game: what its rows read, what it covers
// and what it leaves in sight, and which keys press its buttons.
#include "../quiz/QuizTestSupport.h"

#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/RectTransform.h"
#include "engine/render/UIText.h"
#include "engine/ui/UIButton.h"
#include "game/layouts/PlayField.h"

#include "tests/game/layouts/LayoutChecks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

using namespace testsupport;
using engine::Rect;

namespace {

// Gives the first object with this name in the engine's order, or null. Objects waiting to be
// destroyed are skipped, so a leftover is not mistaken for the live one.
engine::GameObject* named(engine::Engine& e, const std::string& name) {
    for (engine::GameObject* o : e.objectsInOrder())
        if (o->name() == name && !o->isPendingDestroy()) return o;
    return nullptr;
}

Rect screenRectOf(engine::Engine& e, const std::string& name) {
    engine::GameObject* o = named(e, name);
    // A missing object is reported by name and yields an empty rectangle, so the test goes on to
    // its other checks.
    EXPECT_NE(o, nullptr) << name;
    return o ? o->getComponent<engine::RectTransform>()->screenRect() : Rect{};
}

// Where a sprite is drawn, in layout pixels with y down.
Rect drawnAt(engine::Engine& e, const engine::GameObject& o) {
    const auto* sr = o.getComponent<engine::SpriteRenderer>();
    const engine::Vec3 scale = o.lossyScale();
    // The absolute value keeps the half extents positive for a mirrored sprite, whose scale is
    // negative; otherwise low and high would change places.
    const engine::Vec3 half{sr->sprite->size.x * std::abs(scale.x) / 2, sr->sprite->size.y * std::abs(scale.y) / 2, 0};
    const engine::Camera& camera = *e.mainCamera();
    const engine::Vec3 low = camera.worldToScreen(o.position() - half);
    const engine::Vec3 high = camera.worldToScreen(o.position() + half);
    const float height = e.screenSize().y;
    // Screen y grows upwards, so the sprite's upper edge becomes the rectangle's top. On a screen
    // 720 high, a sprite from y 440 to 500 gives y = 720 - 500 = 220 and a height of 60.
    return {low.x, height - high.y, high.x - low.x, high.y - low.y};
}

bool inside(Rect inner, Rect outer) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.width <= outer.x + outer.width &&
           inner.y + inner.height <= outer.y + outer.height;
}
// The game over on its first answer, with the panel shown.
struct GameOver : GameScreen {
    GameOver() : GameScreen({3, 7}) {
        game->numOfQuestionsAsked = 1;
        buttRight();
        engine.runFrame();
        settle();
    }
    engine::UIButton& button(const std::string& name) { return *named(engine, name)->getComponent<engine::UIButton>(); }
};

// What row `row` (1 to 12) of the shown panel reads in one column, from the
// label drawn there.
std::string rowText(GameScreen& s, int row, const char* column) {
    engine::GameObject* label = s.game->gameOverScreen->findChild("Row" + std::to_string(row) + column);
    EXPECT_NE(label, nullptr) << row << column;
    return label ? label->getComponent<engine::UIText>()->text : "<no label>";
}

// How many times each table should be asked, and whether a wrong box goes
// before the right one: before every answer, or only before the first.
struct TablePlan {
    int table, asked;
    enum { Never, First, Always } wrongFirst;
};

// Plays a game of the planned length through the boxes; false as soon as the
// questions this seed draws stray from the plan.
bool playToPlan(GameScreen& s, const std::vector<TablePlan>& plan) {
    int length = 0;
    for (const TablePlan& p : plan) length += p.asked;
    s.game->numOfQuestionsAsked = length;
    std::map<int, int> asked;
    while (!s.game->gameOverScreen->activeInHierarchy()) {
        const int table = s.shownFactor(0);
        auto p = std::find_if(plan.begin(), plan.end(), [&](const TablePlan& t) { return t.table == table; });
        if (p == plan.end() || asked[table] == p->asked) return false;
        if (p->wrongFirst == TablePlan::Always || (p->wrongFirst == TablePlan::First && asked[table] == 0)) {
            s.buttWrong();
            s.engine.runFrame();
            s.settle();
        }
        ++asked[table];
        s.buttRight();
        s.engine.runFrame();
        s.settle();
    }
    return true;
}

} // namespace

// Each row reads as the panel has always put it: the table and "X:", the
// right answers and "/ ", the questions and " = ", then the rounded
// percentage and "%", or "-" for a table that was never asked.
TEST(ResultsPanel, EachRowReadsTableCorrectAskedAndPercentageAsTheChildSeesThem) {
    struct Row {
        TablePlan plan;
        const char* table;
        const char* correct;
        const char* asked;
        const char* percentage;
    };
    const Row rows[] = {
        {{3, 3, TablePlan::Never}, "3X:", "3/ ", "3 = ", "100%"},
        {{7, 1, TablePlan::Always}, "7X:", "0/ ", "1 = ", "0%"},
        {{9, 0, TablePlan::Never}, "9X:", "0/ ", "0 = ", "-"},
        {{12, 2, TablePlan::First}, "12X:", "1/ ", "2 = ", "50%"},
    };
    std::vector<TablePlan> plan;
    std::vector<int> tables;
    for (const Row& r : rows) {
        plan.push_back(r.plan);
        tables.push_back(r.plan.table);
    }
    // The questions are drawn, so play seeds until one asks the tables as
    // planned; about one in seventy does.
    for (std::uint64_t seed = 1;; ++seed) {
        ASSERT_LT(seed, 3000u) << "no seed asked the tables as planned";
        GameScreen s(tables, seed);
        if (!playToPlan(s, plan)) continue;
        SCOPED_TRACE("seed " + std::to_string(seed));
        s.engine.runFrame(); // the panel's first frame fills it
        for (int row = 1; row <= 4; ++row) {
            const Row& r = rows[row - 1];
            SCOPED_TRACE(std::string("row of ") + r.table);
            EXPECT_EQ(rowText(s, row, "Table"), r.table);
            EXPECT_EQ(rowText(s, row, "Correct"), r.correct);
            EXPECT_EQ(rowText(s, row, "Asked"), r.asked);
            EXPECT_EQ(rowText(s, row, "Percentage"), r.percentage);
        }
        for (int row = 5; row <= 12; ++row)
            for (const char* column : {"Table", "Correct", "Asked", "Percentage"})
                EXPECT_EQ(rowText(s, row, column), "") << "row " << row;
        break;
    }
}

TEST(ResultsPanel, CoversTheQuestionAndTheBoxesButNotThePlayFieldNorTheControls) {
    GameOver s;
    ASSERT_TRUE(s.game->gameOverScreen->activeInHierarchy());
    const Rect board = s.game->gameOverScreen->getComponent<engine::RectTransform>()->screenRect();
    const Rect sheet = s.game->gameOverScreen->findChild("Sheet")->getComponent<engine::RectTransform>()->screenRect();
    for (const char* box : {"QuestionBox1", "QuestionBox2", "TimesSign", "AnswerBox_1", "AnswerBox_2", "AnswerBox_3",
                            "AnswerBox_4"}) {
        const Rect at = drawnAt(s.engine, *named(s.engine, box));
        // A box must lie wholly within one of the two rectangles. One lying half on the board and
        // half on the sheet fails, even if together they hide it.
        EXPECT_TRUE(inside(at, board) || inside(at, sheet)) << box << " shows beside the panel";
    }
    // The ground line, and the strip above it where the character stands and
    // the zombies walk, stay in sight.
    const float groundY = s.engine.screenSize().y -
                          s.engine.mainCamera()->worldToScreen({0, game::kGroundTop, 0}).y;
    // Head height of a character standing on the ground. With y down this is a smaller number than
    // groundY, so a panel part ending above it leaves both the strip and the ground line clear.
    const float headY = s.engine.screenSize().y -
                        s.engine.mainCamera()->worldToScreen({0, game::kGroundTop + game::kPlayerHeight, 0}).y;
    EXPECT_NEAR(groundY, 590.4f, 0.5f);
    for (Rect part : {board, sheet}) EXPECT_LT(part.y + part.height, headY);
    for (const char* shown : {"MoveLeft", "MoveRight", "JumpButton", "BombButton", "BackButton", "CoinPlate",
                              "ScorePlate", "LevelPlate"}) {
        const Rect at = screenRectOf(s.engine, shown);
        EXPECT_FALSE(overlaps(at, board) || overlaps(at, sheet)) << shown << " is covered";
    }
    for (const char* onPanel : {"ReplayButton", "ChooseTablesButton"})
        EXPECT_TRUE(inside(screenRectOf(s.engine, onPanel), board)) << onPanel;
}

TEST(ResultsPanel, WhileShownItsButtonsTakeEnterAndThePadsButtonsAndTheJumpKeepsItsOwn) {
    struct Case {
        const char* name;
        engine::Key key;
        bool panelShown;
        const char* pressed; // the button that gets the press
    };
    const Case cases[] = {
        {"pad A, panel shown", engine::Key::GamepadA, true, "ReplayButton"},
        {"Enter, panel shown", engine::Key::Enter, true, "ReplayButton"},
        {"pad B, panel shown", engine::Key::GamepadB, true, "ChooseTablesButton"},
        {"Escape, panel shown", engine::Key::Escape, true, "BackButton"},
        {"pad A, panel hidden", engine::Key::GamepadA, false, "JumpButton"},
        // While a game runs, a stray Escape or B pauses it instead of leaving.
        {"pad B, panel hidden", engine::Key::GamepadB, false, "PauseButton"},
        {"Escape, panel hidden", engine::Key::Escape, false, "PauseButton"},
        {"Enter, panel hidden", engine::Key::Enter, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameOver s;
        if (!c.panelShown) {
            s.game->gameOverScreen->setActive(false);
            s.engine.runFrame(); // the pause button shows again
        }
        std::map<std::string, int> downs;
        for (const char* b :
             {"ReplayButton", "ChooseTablesButton", "JumpButton", "BackButton", "BombButton", "PauseButton"})
            s.button(b).onPointerDown.push_back([&downs, b] { ++downs[b]; });
        s.engine.input().pushKeyPress(c.key);
        s.engine.runFrame();
        int presses = 0;
        for (const auto& [name, n] : downs) presses += n;
        EXPECT_EQ(presses, *c.pressed ? 1 : 0);
        if (*c.pressed) {
            EXPECT_EQ(downs[c.pressed], 1);
        }
    }
}

// From the very frame the panel shows, Escape and B mean what they mean on
// it: the pause button must be out of their way by then.
TEST(ResultsPanel, FromItsFirstFrameEscapeGoesBackAndBPicksNewTables) {
    struct Case {
        engine::Key key;
        std::string clicked;
    };
    for (const Case& c : {Case{engine::Key::Escape, "BackButton"}, Case{engine::Key::GamepadB, "ChooseTablesButton"}}) {
        SCOPED_TRACE(c.clicked);
        GameScreen s({3, 7});
        s.game->numOfQuestionsAsked = 1;
        s.buttRight();
        int frames = 0;
        while (!s.game->gameOverScreen->activeInHierarchy() && frames++ < 300) s.engine.runFrame();
        ASSERT_TRUE(s.game->gameOverScreen->activeInHierarchy());
        std::vector<std::string> clicked;
        for (const char* b : {"BackButton", "ChooseTablesButton", "PauseButton"})
            named(s.engine, b)->getComponent<engine::UIButton>()->onClick.push_back([&clicked, b] { clicked.push_back(b); });
        s.engine.input().pushKeyPress(c.key);
        s.engine.runFrame();
        EXPECT_EQ(clicked, std::vector<std::string>{c.clicked});
        s.engine.runFrame();
        EXPECT_EQ(s.engine.screenName(s.engine.currentScreen()), game::kSelectQuestionsScreen);
        EXPECT_FALSE(s.engine.paused());
    }
}

TEST(ResultsPanel, ThePointerStillReachesTheJumpAndMoveButtons) {
    GameOver s;
    for (const char* name : {"JumpButton", "MoveLeft", "MoveRight"}) {
        int downs = 0;
        // The counter refers to a variable of this pass, so the button must not be pressed once
        // the pass has ended.
        s.button(name).onPointerDown.push_back([&downs] { ++downs; });
        const Rect r = screenRectOf(s.engine, name);
        s.engine.input().pushPointer({engine::PointerEvent::Kind::Down, 1, {r.x + r.width / 2, r.y + r.height / 2}});
        s.engine.input().pushPointer({engine::PointerEvent::Kind::Up, 1, {r.x + r.width / 2, r.y + r.height / 2}});
        s.engine.runFrame();
        EXPECT_EQ(downs, 1) << name;
    }
}

TEST(ResultsPanel, ThePadsAReplaysTheGame) {
    GameOver s;
    // A handle is kept rather than a pointer, because the reload destroys the old object and a
    // handle can still be asked whether it is alive.
    const engine::ObjectHandle before = s.game->gameObject().handle();
    s.engine.input().pushKeyPress(engine::Key::GamepadA);
    s.engine.runFrame(); // the press; the load at the end of the frame
    s.engine.runFrame();
    auto* after = s.engine.findComponent<game::GameManager>();
    ASSERT_NE(after, nullptr);
    EXPECT_FALSE(s.engine.isAlive(before)) << "the screen was loaded again";
    EXPECT_NE(after->gameObject().handle(), before);
    EXPECT_EQ(s.engine.screenName(s.engine.currentScreen()), game::kGameScreen);
    EXPECT_FALSE(after->gameOverScreen->activeInHierarchy());
    EXPECT_EQ(after->numOfQuestionsCorrect, 0);
}

TEST(ResultsPanel, BehindItTheCharacterStillJumpsWithSpaceAndTheJumpButton) {
    for (const char* how : {"space", "jump button"}) {
        SCOPED_TRACE(how);
        GameOver s;
        engine::GameObject* me = s.engine.findWithTag("Player");
        for (int f = 0; f < 60; ++f) s.engine.runFrame(); // standing on the ground
        const float standing = me->position().y;
        if (std::string(how) == "space") {
            // Space is not released, and the pointer below gets no up event: the jump has to start
            // on the press itself. Each pass has its own game, so nothing stays held.
            s.engine.input().setKeyHeld(engine::Key::Space, true);
        } else {
            const Rect r = screenRectOf(s.engine, "JumpButton");
            s.engine.input().pushPointer({engine::PointerEvent::Kind::Down, 1, {r.x + 10, r.y + 10}});
        }
        // The peak is tracked over the 20 frames, because the character may already be coming down
        // by the last one.
        float highest = standing;
        for (int f = 0; f < 20; ++f) {
            s.engine.runFrame();
            highest = std::max(highest, me->position().y);
        }
        EXPECT_GT(highest, standing + 1.f);
        EXPECT_TRUE(s.game->gameOverScreen->activeInHierarchy());
    }
}
