// What the autoplayer reads off the game screen: the question and the four
// answer boxes, from the digit pictures on show.
#include "app/autoplay/Autoplayer.h"
#include "tests/game/quiz/QuizTestSupport.h"

#include <gtest/gtest.h>

#include <set>

using app::Autoplayer;

namespace {

// Borrowed pointers to the two question boxes and four answer boxes, in the array form that
// readBoard takes. Nothing here owns a box, so a Shown must not outlive the screen it was taken
// from. The tests below read the boxes through it, or change the pictures with show() and read
// again.
struct Shown {
    const engine::GameObject* question[2] = {};
    const engine::GameObject* boxes[4] = {};
    explicit Shown(testsupport::GameScreen& s) {
        for (int q = 0; q < 2; ++q) question[q] = s.game->questionBoxes[std::size_t(q)].get();
        for (int b = 0; b < 4; ++b) boxes[b] = &s.box(b);
    }
};

// Puts pictures on the places from left to right. At most three fit, and a shorter list leaves the
// remaining places as they were. Each place must exist and have a renderer, as neither is checked.
void show(engine::GameObject& box, const std::vector<std::string>& pictures) {
    const char* places[3] = {"one", "two", "three"};
    for (std::size_t p = 0; p < pictures.size(); ++p)
        box.findChild(places[p])->getComponent<engine::SpriteRenderer>()->sprite = engine::makeSprite(pictures[p]);
}

} // namespace

TEST(AutoplayReading, ReadsEveryQuestionAndItsBoxesAsTheGameDrewThem) {
    // Tables with one- and two-digit factors, products up to 144 and factor 0.
    testsupport::GameScreen s({1, 7, 10, 12}, 5);
    s.game->numOfQuestionsAsked = 1000;
    std::set<int> factorsSeen;
    for (int i = 0; i < 150; ++i) {
        Shown shown(s);
        const auto board = Autoplayer::readBoard(shown.question, shown.boxes);
        // Stops the test here because the lines below dereference the board.
        ASSERT_TRUE(board) << "question " << i;
        EXPECT_EQ(board->factors[0], s.game->question[0]);
        EXPECT_EQ(board->factors[1], s.game->question[1]);
        factorsSeen.insert(board->factors[1]);
        for (int b = 0; b < 4; ++b) EXPECT_EQ(board->products[std::size_t(b)], s.shown(b)) << "box " << b;
        // The slot worked out from the pictures must match the one the game itself holds as
        // correct.
        EXPECT_EQ(board->rightSlot(), s.state().correctBoxPos);
        s.buttRight();
        s.engine.runFrame();
        s.settle();
    }
    // Guards the loop's coverage: 150 matching boards would prove little about a lone zero or a
    // two-digit factor if the draws had never brought up 0 and 12.
    EXPECT_TRUE(factorsSeen.contains(0));
    EXPECT_TRUE(factorsSeen.contains(12));
}

TEST(AutoplayReading, ANumberIsReadOnlyFromDigitsAndLeadingBlanks) {
    testsupport::GameScreen s({3});
    engine::GameObject& box = s.box(0);
    const std::vector<std::string_view> places{"one", "two", "three"};
    struct Case {
        const char* label;
        std::vector<std::string> pictures;
        std::optional<int> read;
    };
    // Digits join from left to right, so 1, 0, 8 gives 108, and blank, 5, 6 gives 56. A blank
    // counts for nothing only ahead of the first digit. Three blanks give no number, which keeps
    // an empty box distinct from one showing 0.
    const Case cases[] = {
        {"three digits", {"digit1", "digit0", "digit8"}, 108},
        {"two digits", {"blankBox", "digit5", "digit6"}, 56},
        {"zero", {"blankBox", "blankBox", "digit0"}, 0},
        {"all blank", {"blankBox", "blankBox", "blankBox"}, std::nullopt},
        {"a blank after a digit", {"digit1", "blankBox", "digit2"}, std::nullopt},
        {"another picture", {"blankBox", "digit1", "goldCoin"}, std::nullopt},
        {"not a digit", {"blankBox", "digit1", "digitX"}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        show(box, c.pictures);
        EXPECT_EQ(Autoplayer::readNumber(box, places), c.read);
    }
    EXPECT_EQ(Autoplayer::readNumber(box, {"one", "four"}), std::nullopt) << "a missing place";
    box.findChild("two")->getComponent<engine::SpriteRenderer>()->sprite.reset();
    EXPECT_EQ(Autoplayer::readNumber(box, places), std::nullopt) << "a place showing nothing";
}

// The first reading has to succeed, so that the later failures can be put down to the one box that
// was changed.
TEST(AutoplayReading, NoBoardWhileAnyBoxCannotBeRead) {
    testsupport::GameScreen s({4});
    Shown shown(s);
    ASSERT_TRUE(Autoplayer::readBoard(shown.question, shown.boxes));
    show(s.box(2), {"blankBox", "blankBox", "blankBox"});
    EXPECT_FALSE(Autoplayer::readBoard(shown.question, shown.boxes));
    // Only the test's own array changes here; the box stays on the screen. A null entry must also
    // give no board.
    shown.boxes[2] = nullptr;
    EXPECT_FALSE(Autoplayer::readBoard(shown.question, shown.boxes));
}
