// The report card's page of facts, met as a child or a parent meets it: by
// taps and key presses on the title screen, over a record in the store.
#include "engine/render/UIImage.h"
#include "engine/ui/UIButton.h"
#include "game/screens/FactGrid.h"
#include "game/shared/StoredKeys.h"
#include "tests/game/screens/FactsPageSupport.h"
#include "tests/support/AnswerRows.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

using engine::AnswerRow;
using engine::Key;
using game::FactGrid;
using game::FactLevel;
using game::StoredKeys;
using testsupport::Facts;

namespace {

// Short names for the support file's two times. kFactsDay is one day in milliseconds, 86,400,000,
// so ages below read as multiples of kDay and row times as kNow minus an age.
constexpr std::int64_t kDay = testsupport::kFactsDay;
constexpr std::int64_t kNow = testsupport::kFactsNow;

// A first try (unless `attempt` says otherwise) `ago` before kNow.
AnswerRow butt(int table, int factor, bool right, int thinkMs, std::int64_t ago = kDay, int attempt = 1) {
    // A wrong row carries factor + 1 where a right one carries factor, so a wrong 7 × 8 is stored
    // with 9. A larger `ago` makes an older row, and 0 puts it exactly at kNow.
    return testsupport::answerRow(table, factor, right ? factor : factor + 1, attempt, thinkMs, kNow - ago);
}

// The object name of a square, such as "Fact7x8", which tap, text and find all look up.
std::string cell(int table, int factor) { return testsupport::factCell(table, factor); }

// Takes the name from the grid's own table of looks, so expectations compared with shownLevel
// follow a change of wording there.
std::string levelName(FactLevel level) { return FactGrid::lookOf(level).name; }

// The level a square shows, read off its colour and mark.
std::string shownLevel(Facts& t, const std::string& name) {
    // Both colour and mark have to match the same entry of kLooks, so a square with one level's
    // colour and another's mark belongs to no level.
    const engine::Color c = t.colour(name);
    const std::string mark = t.text(name);
    // The first entry that matches wins, so two levels sharing both colour and mark could not be
    // told apart here.
    for (const FactGrid::Look& look : FactGrid::kLooks)
        if (look.face == c && mark == look.mark) return look.name;
    // Returned rather than failing here, so that the caller's EXPECT_EQ reports it beside the
    // level it expected.
    return "no level's look";
}

} // namespace

TEST(FactsPage, OpensFromTheCardAndGoesBackByButtonEscapeAndB) {
    Facts t;
    t.tap("ReportCardButton");
    ASSERT_TRUE(t.isShown("FactsButton"));
    EXPECT_EQ(t.find("FactsButton")->findChild("Caption")->getComponent<engine::UIText>()->text, "Facts");
    // Counted from here, so the press that opened the card is not among the six checked below.
    const int clicks = t.clicks();
    t.tap("FactsButton");
    EXPECT_TRUE(t.isShown("FactsPage"));
    EXPECT_FALSE(t.isShown("ReportCard")) << "the page takes the card's place";
    t.tap("TablesButton");
    EXPECT_FALSE(t.isShown("FactsPage"));
    EXPECT_TRUE(t.isShown("ReportCard"));
    // Each key leaves the page, so every round opens it again from the card first.
    for (Key back : {Key::Escape, Key::GamepadB}) {
        t.tap("FactsButton");
        ASSERT_TRUE(t.isShown("FactsPage"));
        t.press(back);
        EXPECT_FALSE(t.isShown("FactsPage"));
        EXPECT_TRUE(t.isShown("ReportCard")) << "back goes one page back, to the table";
    }
    // FactsButton and TablesButton make two, then each of the two rounds adds an opening tap and a
    // back key: 2 + 2 × 2 = 6.
    EXPECT_EQ(t.clicks() - clicks, 6) << "every press on the way clicks";
    t.tap("CloseButton");
    EXPECT_FALSE(t.isShown("ReportCard"));
    EXPECT_FALSE(t.isShown("FactsPage"));
    EXPECT_EQ(t.engine.currentScreen(), 0u);
}

// Each square's line, from what the store holds of its fact.
TEST(FactsPage, APressedSquareTellsItsFactsRecord) {
    // For 7 × 8 the row with attempt 2 counts for nothing, which leaves five questions. Three of
    // those are right, at 1200, 2000 and 2600 ms, so the best is 1.2 s and the typical, the middle
    // one, 2.0 s. The faster 800 ms belongs to the second try, and 900 and 100 ms to wrong
    // answers, so none of them becomes the best.
    Facts t({butt(7, 8, true, 1200), butt(7, 8, false, 900), butt(7, 8, true, 800, kDay, 2), butt(7, 8, true, 2000),
             butt(7, 8, true, 2600), butt(7, 8, false, 100), butt(3, 4, true, 3449), butt(5, 0, false, 700),
             butt(9, 12, true, 0), butt(9, 12, true, 150), butt(9, 12, true, 160), butt(9, 12, true, 99999)});
    t.open();
    EXPECT_EQ(t.text("FactLine"), "Press a square to see how that fact is going.");
    struct Case {
        int table, factor;
        const char* line;
    };
    // Times are rounded to a tenth, not cut: for 9 × 12 the middle of 0, 150, 160 and 99999 ms
    // lies between 150 and 160 and reads 0.2 s, while 3449 ms reads 3.4 s. The 99999 ms would drag
    // an average to about 25 s but leaves the typical alone. A time of 0 still counts as the best.
    // With no right first try, as for 5 × 0, the line leaves the times out. 8 × 7 stays unasked
    // although 7 × 8 has answers.
    const Case cases[] = {
        {7, 8, "7 × 8: 5 questions, 3 right first time, best 1.2 s, typical 2.0 s"},
        {3, 4, "3 × 4: 1 question, 1 right first time, best 3.4 s, typical 3.4 s"},
        {5, 0, "5 × 0: 1 question, 0 right first time"},
        {9, 12, "9 × 12: 4 questions, 4 right first time, best 0.0 s, typical 0.2 s"},
        {8, 7, "8 × 7: not asked yet"},
        {12, 12, "12 × 12: not asked yet"},
        {1, 0, "1 × 0: not asked yet"},
    };
    // All squares are tapped during one showing, so each tap also has to replace the line left by
    // the one before.
    for (const Case& c : cases) {
        t.tap(cell(c.table, c.factor));
        EXPECT_EQ(t.text("FactLine"), c.line);
        EXPECT_TRUE(t.isShown("FactsPage"));
    }
    // Shown again, the page starts over.
    t.tap("TablesButton");
    t.tap("FactsButton");
    EXPECT_EQ(t.text("FactLine"), "Press a square to see how that fact is going.");
}

TEST(FactsPage, EachSquareShowsItsLevelsColourAndMark) {
    // One right answer followed by a wrong one, both quick: the miss makes the fact Learning
    // whatever its speed.
    std::vector<AnswerRow> rows{butt(2, 3, true, 500), butt(2, 3, false, 500)};
    // Three right answers for each of three facts. 4 × 5 gets 500, 3500 and 500 ms, and that one
    // slow answer keeps it from Fluent although its middle time is quick. 6 × 7 is Fluent with
    // 2999 ms each time. 8 × 9 is quick too, but its answers are 20 days old, so it has faded.
    for (int i = 0; i < 3; ++i) {
        rows.push_back(butt(4, 5, true, i == 1 ? 3500 : 500));
        rows.push_back(butt(6, 7, true, 2999));
        rows.push_back(butt(8, 9, true, 500, 20 * kDay));
    }
    // A single quick right answer is not enough for Fluent, so this fact is still expected as
    // RightButSlow.
    rows.push_back(butt(10, 0, true, 100));
    Facts t(rows);
    t.open();
    const std::map<std::string, FactLevel> seeded = {{cell(2, 3), FactLevel::Learning},
                                                     {cell(4, 5), FactLevel::RightButSlow},
                                                     {cell(6, 7), FactLevel::Fluent},
                                                     {cell(8, 9), FactLevel::Fading},
                                                     {cell(10, 0), FactLevel::RightButSlow}};
    // Counts the squares the loops really reach: 12 tables by 13 factors, 0 to 12, make 156.
    int squares = 0;
    for (int table = 1; table <= 12; ++table)
        for (int factor = 0; factor <= 12; ++factor) {
            const std::string name = cell(table, factor);
            // An ASSERT, so a missing square ends the test here, before its colour and mark are
            // read.
            ASSERT_TRUE(t.isShown(name)) << name;
            ++squares;
            // A fact absent from the map has no rows in the store and must look like NotSeen, so
            // the five seeded facts are also shown not to spill over onto other squares.
            const auto it = seeded.find(name);
            EXPECT_EQ(shownLevel(t, name), levelName(it == seeded.end() ? FactLevel::NotSeen : it->second)) << name;
        }
    EXPECT_EQ(squares, 156);
    EXPECT_EQ(t.text(cell(2, 3)), "!") << "learning carries a mark as well as its colour";
    // The legend names every level beside its colour and mark.
    for (const FactGrid::Look& look : FactGrid::kLooks) {
        // The legend's objects are named from the look's id: "Legend" + id is the swatch, with its
        // mark in a child, and the same name + "Text" holds the level's name.
        const std::string swatch = std::string("Legend") + look.id;
        SCOPED_TRACE(swatch);
        EXPECT_TRUE(t.isShown(swatch));
        EXPECT_EQ(t.colour(swatch), look.face);
        EXPECT_EQ(t.find(swatch)->findChild("Mark")->getComponent<engine::UIText>()->text, look.mark);
        EXPECT_EQ(t.text(swatch + "Text"), look.name);
    }
}

// The page reads the record and the clock at each showing: a new answer
// shows, and a fluent fact fades once two weeks go by without it.
TEST(FactsPage, IsFilledAfreshAtEachShowing) {
    // Three rows of age 0, stamped exactly kNow, so the clock's advances below are the age of the
    // newest answer to the millisecond.
    Facts t({butt(6, 7, true, 500, 0), butt(6, 7, true, 500, 0), butt(6, 7, true, 500, 0)});
    t.open();
    EXPECT_EQ(shownLevel(t, cell(6, 7)), "Fluent");
    EXPECT_EQ(shownLevel(t, cell(3, 3)), "Not asked yet");
    t.tap("TablesButton");
    // Written while the page is hidden, straight into the store, so only a fresh reading at the
    // next showing can bring it up.
    t.prefs.addAnswer(butt(3, 3, false, 500, 0));
    // One millisecond short of 14 days, the last moment at which 6 × 7 is still Fluent.
    t.clock->advance(14 * kDay - 1);
    t.tap("FactsButton");
    EXPECT_EQ(shownLevel(t, cell(3, 3)), "Learning");
    EXPECT_EQ(shownLevel(t, cell(6, 7)), "Fluent");
    t.tap("TablesButton");
    // The card has to be closed as well, because open() begins with the title's ReportCardButton.
    t.tap("CloseButton");
    // The age is now exactly 14 days, and that already counts as Fading.
    t.clock->advance(1);
    t.open();
    EXPECT_EQ(shownLevel(t, cell(6, 7)), "Fading");
}

// The arrows and the d-pad walk the grid as they walk every card, and Enter
// or A on a square tells its line.
TEST(FactsPage, TheFocusWalksTheGridAndEnterTellsASquare) {
    Facts t({butt(3, 2, true, 1500)});
    t.open();
    // Opening the page by taps puts the focus nowhere; the first arrow places it, whatever square
    // lies in its direction.
    EXPECT_EQ(t.focus(), "none");
    t.press(Key::Down);
    EXPECT_EQ(t.focus(), cell(1, 0)) << "the arrows start on the grid's first square";
    t.press(Key::Left);
    EXPECT_EQ(t.focus(), cell(1, 0)) << "nothing lies left of the grid";
    const struct {
        Key key;
        const char* then;
    } walk[] = {{Key::Right, "Fact1x1"}, {Key::Right, "Fact1x2"}, {Key::Down, "Fact2x2"}, {Key::DpadDown, "Fact3x2"},
                {Key::DpadRight, "Fact3x3"}, {Key::DpadLeft, "Fact3x2"}};
    // Each step starts from the square the last one reached, mixing arrows and d-pad, and the walk
    // ends on 3 × 2, the one fact with a record.
    for (const auto& step : walk) {
        t.press(step.key);
        EXPECT_EQ(t.focus(), step.then);
    }
    t.press(Key::Enter);
    EXPECT_EQ(t.text("FactLine"), "3 × 2: 1 question, 1 right first time, best 1.5 s, typical 1.5 s");
    EXPECT_TRUE(t.isShown("FactsPage")) << "Enter pressed the square, not the way back";
    // Ten steps from factor 2 reach factor 12, the last column; the next press leaves the grid.
    for (int i = 0; i < 10; ++i) t.press(Key::Right);
    EXPECT_EQ(t.focus(), "Fact3x12");
    t.press(Key::Right);
    EXPECT_EQ(t.focus(), "TablesButton") << "right of the grid, the way back";
    // The way back does not remember the row it was reached from: Down goes to the top of the last
    // column, not back to 3 × 12.
    t.press(Key::Down);
    EXPECT_EQ(t.focus(), "Fact1x12");
    for (int i = 0; i < 3; ++i) t.press(Key::DpadDown);
    t.press(Key::GamepadA);
    EXPECT_EQ(t.text("FactLine"), "4 × 12: not asked yet");
    // From table 4, eight presses reach table 12 and the ninth finds nothing below, so the focus
    // stays.
    for (int i = 0; i < 9; ++i) t.press(Key::Down);
    EXPECT_EQ(t.focus(), "Fact12x12") << "the grid ends at table 12";
    for (int i = 0; i < 11; ++i) t.press(Key::Up);
    EXPECT_EQ(t.focus(), "Fact1x12");
    t.press(Key::Up);
    EXPECT_EQ(t.focus(), "TablesButton");
    t.press(Key::Enter);
    EXPECT_FALSE(t.isShown("FactsPage"));
    EXPECT_TRUE(t.isShown("ReportCard"));
}

namespace {

// Keys in memory, and a log of every write with whether a transaction held it.
class LoggingPrefs final : public engine::PrefsStore {
public:
    // Keys are read from and written to `values`. Answers do not go there: addAnswer and answers()
    // are the base class's own, and this class hears of a change to them only through
    // answersChanged.
    bool hasKey(std::string_view key) const override { return values.hasKey(key); }
    std::int32_t getInt(std::string_view key) const override { return values.getInt(key); }
    // inTransaction() is asked of this store, not of `values`, which takes part in no transaction
    // here. The entry reads "in " or "out " and then the key, so a write outside a transaction
    // shows up in the log.
    void setInt(std::string_view key, std::int32_t value) override {
        values.setInt(key, value);
        log.push_back(std::string(inTransaction() ? "in " : "out ") + std::string(key));
    }
    std::vector<std::string> keys() const override { return values.keys(); }
    engine::MemoryPrefs values;
    std::vector<std::string> log;

protected:
    // Nothing is left to store, since setInt has already passed each value on; the entry only
    // marks where the commit falls among the writes.
    void commitTransaction() override { log.push_back("commit"); }
    void answersChanged() override { log.push_back(inTransaction() ? "in answers" : "out answers"); }
};

// Taps the middle of the first active object with this name, passing over hidden ones. Down and up
// go into the same frame. It returns straight after that frame, without going on through a list of
// objects gathered before the press took effect.
void tapShown(engine::Engine& e, const std::string& name) {
    for (engine::GameObject* o : e.objectsInOrder())
        if (o->name() == name && o->activeInHierarchy()) {
            const engine::Rect r = o->getComponent<engine::RectTransform>()->screenRect();
            const engine::Vec2 at{r.x + r.width / 2, r.y + r.height / 2};
            e.input().pushPointer({engine::PointerEvent::Kind::Down, 0, at});
            e.input().pushPointer({engine::PointerEvent::Kind::Up, 0, at});
            e.runFrame();
            return;
        }
    ADD_FAILURE() << name << " is not shown";
}

} // namespace

// The card's reset starts the whole record again: the answers go with the
// table's keys, in the one commit that zeroes them, and the page of facts
// shows every fact as never asked.
TEST(FactsPage, TheCardsResetClearsTheAnswersInTheKeysOwnCommit) {
    // Declared before the engine, which is given only its address, so the store is destroyed after
    // the engine that uses it.
    LoggingPrefs prefs;
    prefs.setInt(StoredKeys::kTutorial, 1);
    prefs.setInt(StoredKeys::kCoins, 12);
    for (int k = 1; k <= 12; ++k) prefs.setInt(StoredKeys::corr(k), k);
    for (int k = 1; k <= 12; ++k) prefs.setInt(StoredKeys::totQues(k), 2 * k);
    for (int i = 0; i < 3; ++i) prefs.addAnswer(butt(6, 7, true, 500));
    // Built by hand because the Title fixture brings its own store, and this test needs the
    // logging one in place before the first screen starts.
    engine::Engine e;
    e.setPrefs(&prefs);
    e.setAudioBackend(std::make_unique<engine::NullAudio>());
    game::registerScreens(e);
    e.startScreen(0);
    e.runFrame();
    tapShown(e, "ReportCardButton");
    // Drops the entries made by the seeding above and by start-up, so the log holds only what the
    // two reset taps write.
    prefs.log.clear();
    tapShown(e, "ResetButton");
    tapShown(e, "ResetYesButton");

    // The whole log is compared, so order matters and so does anything extra: twelve corr keys,
    // twelve totQues keys, one notice for the answers, then a single commit. A second commit or
    // any "out" entry fails the test.
    std::vector<std::string> expected;
    for (int k = 1; k <= 12; ++k) expected.push_back("in " + StoredKeys::corr(k));
    for (int k = 1; k <= 12; ++k) expected.push_back("in " + StoredKeys::totQues(k));
    expected.push_back("in answers");
    expected.push_back("commit");
    EXPECT_EQ(prefs.log, expected);
    EXPECT_TRUE(prefs.answers().empty());
    // Coins and the tutorial's mark are not part of the record, so the reset has to leave them as
    // they were seeded.
    EXPECT_EQ(prefs.getInt(StoredKeys::kCoins), 12);
    EXPECT_EQ(prefs.getInt(StoredKeys::kTutorial), 1);

    tapShown(e, "FactsButton");
    int squares = 0;
    for (engine::GameObject* o : e.objectsInOrder()) {
        // The prefix alone takes in too much: FactLine and the FactorLabel objects begin the same
        // way but are no buttons, and FactsButton is a button but is hidden while the page has the
        // card's place.
        if (o->name().rfind("Fact", 0) != 0 || !o->getComponent<engine::UIButton>() || !o->activeInHierarchy()) continue;
        ++squares;
        EXPECT_EQ(o->getComponent<engine::UIImage>()->color, FactGrid::lookOf(FactLevel::NotSeen).face) << o->name();
    }
    EXPECT_EQ(squares, 156);
}

// Tables down, factors across, each square under its factor's number and
// beside its table's, large enough for a finger and clear of its neighbours.
TEST(FactsPage, TheGridLiesTablesDownAndFactorsAcrossWithSquaresAFingerCanPress) {
    Facts t;
    t.open();
    auto rectOf = [&t](const std::string& name) { return t.find(name)->getComponent<engine::RectTransform>()->screenRect(); };
    for (int table = 1; table <= 12; ++table)
        for (int factor = 0; factor <= 12; ++factor) {
            const std::string name = cell(table, factor);
            SCOPED_TRACE(name);
            const engine::Rect r = rectOf(name);
            // The least size a finger is given, in the same screen units as the rectangles.
            EXPECT_GE(r.width, 40);
            EXPECT_GE(r.height, 40);
            const engine::Rect row = rectOf("TableLabel" + std::to_string(table));
            const engine::Rect column = rectOf("FactorLabel" + std::to_string(factor));
            // Centres are compared along the shared direction, so a label may differ in size from
            // its squares; across it, the label must end before the square begins.
            EXPECT_FLOAT_EQ(r.y + r.height / 2, row.y + row.height / 2);
            EXPECT_LT(row.x + row.width, r.x);
            EXPECT_FLOAT_EQ(r.x + r.width / 2, column.x + column.width / 2);
            EXPECT_LT(column.y + column.height, r.y);
            // Factor 0 has no square to its left, just as table 1 below has none above it.
            if (factor > 0) {
                EXPECT_GT(r.x, rectOf(cell(table, factor - 1)).x + 40);
            }
            if (table > 1) {
                EXPECT_GT(r.y, rectOf(cell(table - 1, factor)).y + 40);
            }
        }
    EXPECT_EQ(t.text("TableLabel7"), "7");
    EXPECT_EQ(t.text("FactorLabel0"), "0");
    EXPECT_GT(rectOf("FactsPage").width, rectOf("ReportCard").width) << "wider than the card";
}

// Every word on the page lies on its paper, inside the frame, and none
// reaches over the grid: the legend, the line and the mix-ups share the
// column right of it.
TEST(FactsPage, EveryWordLiesOnThePaperAndOffTheGrid) {
    Facts t;
    t.open();
    auto rectOf = [&t](const std::string& name) {
        return t.find(name)->getComponent<engine::RectTransform>()->screenRect();
    };
    // The insets below are added unscaled, so they fit only while the page is laid out at its
    // picture's own size. The paper is then 978 − 22 = 956 wide and 616 − 20 = 596 high.
    const engine::Rect page = rectOf("FactsPage");
    // The paper of the page's picture (1000 x 640): 22, 20 to 978, 616.
    const engine::Rect paper{page.x + 22, page.y + 20, 956, 596};
    // Opposite corners of the grid: from the top left of 1 × 0 to the bottom right of 12 × 12,
    // gaps between squares included.
    const engine::Rect first = rectOf(cell(1, 0)), last = rectOf(cell(12, 12));
    const engine::Rect grid{first.x, first.y, last.x + last.width - first.x, last.y + last.height - first.y};
    const engine::GameObject* facts = t.find("FactsPage");
    // Climbs from the parent upwards, so an object at any depth below the page counts, but not the
    // page itself.
    auto onPage = [facts](const engine::GameObject* o) {
        for (const engine::GameObject* a = o->parent(); a; a = a->parent())
            if (a == facts) return true;
        return false;
    };
    // Asking for a button as well as the prefix keeps FactLine and the factor numbers among the
    // words to be checked.
    auto isSquare = [](const engine::GameObject* o) {
        return o && o->getComponent<engine::UIButton>() && o->name().rfind("Fact", 0) == 0;
    };
    int words = 0;
    for (engine::GameObject* o : t.engine.objectsInOrder()) {
        auto* text = o->getComponent<engine::UIText>();
        // Whether a text is shown is not asked, so hidden or blank ones are measured and counted
        // too.
        if (!text || !onPage(o) || isSquare(o)) continue; // a square's mark is its own text
        SCOPED_TRACE(o->name());
        ++words;
        const engine::Rect r = text->rect().screenRect();
        EXPECT_GE(r.x, paper.x);
        EXPECT_GE(r.y, paper.y);
        EXPECT_LE(r.x + r.width, paper.x + paper.width);
        EXPECT_LE(r.y + r.height, paper.y + paper.height);
        // Two rectangles overlap only when all four comparisons hold. They are strict, so a word
        // that just touches the grid's edge passes.
        const bool overGrid = r.x < grid.x + grid.width && grid.x < r.x + r.width && r.y < grid.y + grid.height &&
                              grid.y < r.y + r.height;
        EXPECT_FALSE(overGrid);
    }
    // The terms follow the message: heading, corner, 13 factor and 12 table numbers, a mark and a
    // name for each of five levels, the line, the way back, then the mix-ups' own heading and its
    // lines. That is 40 plus kPanelLines, and a text added to the page has to be added here.
    EXPECT_EQ(words, 1 + 1 + 13 + 12 + 2 * 5 + 1 + 1 + 1 + int(FactGrid::kPanelLines))
        << "the heading, the corner, the numbers, the legend, the line, the way back and the mix-ups";
}
