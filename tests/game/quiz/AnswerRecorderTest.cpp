// The answer record as the game screen fills it: one row per judged butt,
// added in the frame after it, a right one with its counts.
#include "QuizTestSupport.h"

#include "engine/core/WallClock.h"
#include "engine/prefs/PrefsStore.h"
#include "game/layouts/PlayField.h"
#include "game/quiz/ThinkingTime.h"
#include "game/shared/AnswerRepair.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

using engine::AnswerRow;
using game::StoredKeys;
using testsupport::GameScreen;

namespace {

constexpr std::int64_t kNow = 1'750'000'000'000; // a day in June 2025

// A store that keeps what each commit held: the keys written and the rows
// added, and whether the record changed outside any transaction.
class WatchedPrefs final : public engine::PrefsStore {
public:
    // A commit lists its keys in the order written, repeats included. Its rows figure counts calls
    // of answersChanged, so a fact moving to another box adds one just as a new row does.
    struct Commit {
        std::vector<std::string> keys;
        int rows = 0;
    };
    // std::less<> lets find take a string_view directly, without building a std::string for each
    // lookup.
    std::map<std::string, std::int32_t, std::less<>> values;
    std::vector<Commit> commits;
    int changesOutsideATransaction = 0;

    bool hasKey(std::string_view key) const override { return values.find(key) != values.end(); }
    std::int32_t getInt(std::string_view key) const override {
        auto it = values.find(key);
        return it == values.end() ? 0 : it->second;
    }
    void setInt(std::string_view key, std::int32_t value) override {
        values[std::string(key)] = value;
        pending_.keys.push_back(std::string(key));
        // Outside a transaction each write is a commit of its own; inside one the keys gather in
        // pending_ until commitTransaction closes the lot.
        if (!inTransaction()) commitTransaction();
    }
    std::vector<std::string> keys() const override {
        std::vector<std::string> out;
        for (const auto& entry : values) out.push_back(entry.first);
        return out;
    }
    bool wrote(const Commit& c, const std::string& key) const {
        return std::find(c.keys.begin(), c.keys.end(), key) != c.keys.end();
    }
    // The commit that added the row numbered `n` (from 1).
    const Commit* commitOfRow(int n) const {
        // Adds up the changes of each commit until the total reaches n: with 0, 2 and 1 changes, n
        // = 1 or 2 gives the second commit and n = 3 the third. The pointer goes into the commits
        // vector, so another commit may leave it dangling.
        int seen = 0;
        for (const Commit& c : commits)
            if ((seen += c.rows) >= n) return &c;
        return nullptr;
    }

protected:
    void commitTransaction() override {
        commits.push_back(pending_);
        // Reset so that the next commit starts with no keys and no rows.
        pending_ = {};
    }
    void answersChanged() override {
        if (!inTransaction()) ++changesOutsideATransaction;
        ++pending_.rows;
    }

private:
    Commit pending_;
};

// The game screen on a watched store, the date fixed.
struct RecordedGame {
    // Declared before the screen, so it is built first and destroyed last: the engine keeps a
    // pointer to it.
    WatchedPrefs store;
    GameScreen s;
    explicit RecordedGame(std::vector<int> tables) : s(std::move(tables)) {
        // Copied straight into the map and not through setInt, so the screen's starting settings
        // don't appear as commits.
        for (const std::string& key : s.prefs.keys()) store.values[key] = s.prefs.getInt(key);
        s.engine.setPrefs(&store);
        s.engine.setWallClock(std::make_unique<engine::FixedWallClock>(kNow));
    }
    const std::deque<AnswerRow>& rows() const { return store.answers().rows(); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) s.engine.runFrame();
    }
    // Whole milliseconds, the fraction cut off, so times worked out from frames can be 1 ms off.
    std::int64_t nowMs() const { return s.engine.timeMicros() / 1000; }
};

// What the record should say of a first try from where the game starts the
// character (standing at x 0) after `rawMs`.
std::int32_t firstTryThinkMs(int slot, std::int32_t rawMs) {
    const game::ThinkingTime::Field field = game::ThinkingTime::gameField();
    const game::ThinkingTime::Start start{0, field.groundFeetY, 0, true};
    // The least time needed to reach the box is taken off the raw time. If that were 0.6 s, 2000
    // ms raw would give 1400 ms of thinking, and 300 ms raw would give 0, not a negative number.
    const float least = game::ThinkingTime::leastSeconds(start, game::kAnswerBoxX[slot], field);
    return std::int32_t(std::lround(std::max(0.f, float(rawMs) / 1000.f - least) * 1000.f));
}

} // namespace

TEST(AnswerRecord, ARightFirstTryCommitsWithItsCounts) {
    RecordedGame g({7});
    // Read before any frame is run here, as the moment from which the row's raw time is measured.
    const std::int64_t shownMs = g.nowMs();
    const auto question = g.s.game->question;
    const int slot = g.s.state().correctBoxPos;
    g.frames(120);
    const std::int64_t buttMs = g.nowMs();
    g.s.buttRight();
    EXPECT_TRUE(g.rows().empty()) << "never inside the butt";
    g.s.engine.runFrame();

    ASSERT_EQ(g.rows().size(), 1u);
    const AnswerRow& row = g.rows()[0];
    EXPECT_EQ(row.wallMs, kNow);
    // The row is added one frame later but carries the time of the butt itself.
    EXPECT_EQ(row.gameMs, buttMs);
    EXPECT_EQ(row.table, 7);
    EXPECT_EQ(row.factor, question[1]);
    EXPECT_EQ(row.picked, question[1]);
    EXPECT_TRUE(row.right);
    EXPECT_EQ(row.attempt, 1);
    EXPECT_EQ(row.rawMs, buttMs - shownMs);
    EXPECT_NEAR(row.rawMs, 2000, 1);
    EXPECT_EQ(row.thinkMs, firstTryThinkMs(slot, row.rawMs));
    EXPECT_GT(row.thinkMs, 1000) << "two seconds standing still, at most one of them to get there";

    const WatchedPrefs::Commit* commit = g.store.commitOfRow(1);
    ASSERT_NE(commit, nullptr);
    EXPECT_EQ(commit->rows, 1);
    // The row and the counts it raises must share one commit, or a stop between two commits could
    // leave the record and the counts disagreeing.
    for (const std::string& key : {StoredKeys::totQues(7), StoredKeys::corr(7), std::string(StoredKeys::kCorrCount)})
        EXPECT_TRUE(g.store.wrote(*commit, key)) << key << " in the row's commit";
    EXPECT_EQ(g.store.changesOutsideATransaction, 0);
}

TEST(AnswerRecord, AWrongButtIsAddedNextFrameInACommitOfItsOwn) {
    RecordedGame g({7});
    g.frames(30);
    const int slot = (g.s.state().correctBoxPos + 1) % 4;
    const int shown = g.s.shown(slot);
    // Taken after the 30 frames, so only commits caused by the butt are left to count.
    const std::size_t commitsBefore = g.store.commits.size();
    g.s.butt(slot);
    EXPECT_TRUE(g.rows().empty());
    g.s.engine.runFrame();

    ASSERT_EQ(g.rows().size(), 1u);
    const AnswerRow& row = g.rows()[0];
    EXPECT_FALSE(row.right);
    // The box shows the product while the row keeps the factor: a box showing 28 in the table of 7
    // is stored as 4.
    EXPECT_EQ(row.picked * 7, shown);
    EXPECT_NE(row.picked, row.factor);
    EXPECT_EQ(row.attempt, 1);
    EXPECT_EQ(row.thinkMs, firstTryThinkMs(slot, row.rawMs));
    ASSERT_EQ(g.store.commits.size(), commitsBefore + 1) << "one commit of its own";
    // The game's first try also puts its fact in box 1 and counts the game.
    EXPECT_EQ(g.store.commits.back().rows, 2) << "the row and its fact's box";
    EXPECT_EQ(g.store.commits.back().keys, std::vector<std::string>{StoredKeys::kGamesPlayed})
        << "a wrong butt counts nothing of the tables";
    // Boxes are keyed by table and factor; the value is box 1, dated to game 1, the game this
    // first try has just counted.
    EXPECT_EQ(g.store.answers().boxes().at({7, row.factor}), (engine::FactBox{1, 1}));
    EXPECT_EQ(g.store.changesOutsideATransaction, 0);
}

// Thinking time is the first try's alone: the later ones keep 0.
TEST(AnswerRecord, TriesCountUpToTheRightOneAndStartAgainWithTheNextQuestion) {
    RecordedGame g({7});
    const auto question = g.s.game->question;
    const int right = g.s.state().correctBoxPos;
    for (int k = 1; k <= 2; ++k) {
        // The butts fall at frames 90, 110 and 130, each on a different box. A bump lasts about 90
        // frames, so the same box butted again this soon would not be judged.
        g.frames(k == 1 ? 90 : 20);
        g.s.butt((right + k) % 4);
    }
    g.frames(20);
    g.s.buttRight();
    g.frames(1);
    // The next question's right box may be one that is still bumping, so the boxes come to rest
    // before it is butted.
    g.s.settle();
    g.s.buttRight();
    g.frames(1);

    ASSERT_EQ(g.rows().size(), 4u);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(g.rows()[std::size_t(i)].attempt, i + 1);
        EXPECT_EQ(g.rows()[std::size_t(i)].factor, question[1]);
        EXPECT_EQ(g.rows()[std::size_t(i)].right, i == 2);
        if (i > 0) {
            EXPECT_EQ(g.rows()[std::size_t(i)].thinkMs, 0);
            // Raw time isn't restarted by a wrong try: the three rows hold about 1500, 1833 and
            // 2167 ms.
            EXPECT_GT(g.rows()[std::size_t(i)].rawMs, g.rows()[std::size_t(i - 1)].rawMs) << "from the same first frame";
        }
    }
    EXPECT_GT(g.rows()[0].thinkMs, 0);
    EXPECT_EQ(g.rows()[3].attempt, 1) << "the next question";
    EXPECT_TRUE(g.rows()[3].right);
    // The first question was answered right only at its third try, which doesn't add to this
    // count.
    EXPECT_EQ(g.store.getInt(StoredKeys::corr(7)), 1)
        << "only the next question was right at once";
    for (const AnswerRow& row : g.rows())
        EXPECT_EQ(game::AnswerRepair::faultOf(row, kNow), game::AnswerRepair::Fault::None) << "the repair keeps it";
}

// Each box shows the table times its picked factor; in the table of 1 the
// products are the factors themselves.
TEST(AnswerRecord, ThePickedFactorIsTheOneInTheButtedBox) {
    for (const int table : {1, 7, 12}) {
        SCOPED_TRACE(table);
        RecordedGame g({table});
        const int right = g.s.state().correctBoxPos;
        std::vector<int> shown;
        for (int k = 1; k <= 4; ++k) {
            // At k = 4 the sum wraps back to the right slot: with right at 2 the order is 3, 0, 1,
            // 2. A right answer earlier would bring a new question and change the products on the
            // boxes.
            const int slot = (right + k) % 4; // the right box last
            shown.push_back(g.s.shown(slot));
            g.s.butt(slot);
            // A butt is recorded in the following frame, so each gets its own before the next box
            // is hit.
            g.frames(1);
        }
        ASSERT_EQ(g.rows().size(), 4u);
        for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(g.rows()[i].picked * table, shown[i]) << i;
        EXPECT_EQ(g.rows()[3].picked, g.rows()[3].factor);
        for (const AnswerRow& row : g.rows())
            EXPECT_EQ(game::AnswerRepair::faultOf(row, kNow), game::AnswerRepair::Fault::None) << "the repair keeps it";
    }
}

TEST(AnswerRecord, AButtThatIsNotJudgedRecordsNothing) {
    {
        SCOPED_TRACE("no question on show");
        RecordedGame g({});
        for (int slot = 0; slot < 4; ++slot) g.s.butt(slot);
        g.frames(2);
        EXPECT_TRUE(g.rows().empty());
    }
    {
        SCOPED_TRACE("behind the results panel");
        RecordedGame g({4, 9});
        g.s.game->numOfQuestionsAsked = 1;
        g.s.buttRight();
        g.frames(1);
        // With the boxes at rest, it is the results panel and not a bump in progress that keeps
        // the next four butts from being judged.
        g.s.settle();
        ASSERT_TRUE(g.s.game->gameOverScreen->activeInHierarchy());
        for (int slot = 0; slot < 4; ++slot) g.s.butt(slot);
        g.frames(2);
        EXPECT_EQ(g.rows().size(), 1u) << "the last answer only";
    }
    {
        SCOPED_TRACE("a box still bumping");
        RecordedGame g({4});
        const int wrong = (g.s.state().correctBoxPos + 1) % 4;
        g.s.butt(wrong);
        // One frame is enough for the first butt to be recorded and far too short for the bump to
        // end.
        g.frames(1);
        g.s.butt(wrong);
        g.frames(2);
        EXPECT_EQ(g.rows().size(), 1u);
    }
}
