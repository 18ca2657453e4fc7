// Over 400 lines: the run, its aims and its bookkeeping read as one story; what it judges is in KillLedger.h.
// The whole program, playing by itself from the title, SIGKILLed at random
// moments several hundred times on one store: after every kill the store
// opens without a word, holds every value the program said it had saved
// (and at most one more transaction that it had not yet had time to say),
// adds up, and lets the next copy start.
#include "engine/core/Log.h"
#include "engine/prefs/SqlitePrefs.h"
#include "game/shared/StoredKeys.h"
#include "tests/app/KillLedger.h"
#include "tests/app/ProgramProcess.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <sys/file.h>
#include <sys/statfs.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <iostream>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <stdexcept>
#include <stdlib.h>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace fs = std::filesystem;
using game::StoredKeys;
using Clock = std::chrono::steady_clock;
using Millis = std::chrono::duration<double, std::milli>;
// The replay, the transactions and the rules a store keeps.
using namespace killtest;

constexpr std::string_view kCommitted = "multiplyjump: committed ";
constexpr std::string_view kSees = "multiplyjump: autoplay sees ";

// A store's folder, with the temporary folder of the programs run on it: a
// program killed while it looks at a copy of the store leaves the copy there.
struct Scratch : testsupport::TempFolder {
    explicit Scratch(const fs::path& base) : TempFolder("mj-kill", base) { fs::create_directory(tmp()); }
    std::string store() const { return file("prefs.sqlite"); }
    std::string tmp() const { return file("tmp"); }
};

// Where the program was when the kill came. A level-up is a kill while
// the last transaction that reached the store was one.
enum class Phase { StartUp, Tutorial, Title, Selection, Game, LevelUp, Results, ReportCard, Advert, Parents, Count };

constexpr std::array<const char*, std::size_t(Phase::Count)> kPhaseNames{
    "startUp", "tutorial", "title", "selection", "game", "levelUp", "results", "reportCard", "advert", "parents"};

const char* nameOf(Phase p) { return kPhaseNames[std::size_t(p)]; }

std::optional<Phase> phaseSeen(std::string_view word) {
    static const std::map<std::string_view, Phase> words{
        {"tutorial", Phase::Tutorial}, {"title", Phase::Title},       {"selection", Phase::Selection},
        {"game", Phase::Game},         {"results", Phase::Results},   {"report card", Phase::ReportCard},
        {"advert", Phase::Advert},     {"parents", Phase::Parents}};
    const auto it = words.find(word);
    if (it == words.end()) return std::nullopt;
    return it->second;
}

// Only whole lines count: the last one may have been cut by the kill.
std::vector<std::string_view> wholeLines(std::string_view text) {
    std::vector<std::string_view> lines;
    for (std::size_t at = 0; at < text.size();) {
        const auto end = text.find('\n', at);
        if (end == std::string_view::npos) break;
        lines.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return lines;
}

// What a run showed before its kill: the transactions it said were saved,
// in order, and where it was.
struct Told {
    std::vector<Commit> committed;
    std::optional<Phase> lastSight;
    std::string problem; // a line that is neither
};

Told readTold(const std::string& err) {
    Told told;
    for (std::string_view line : wholeLines(err)) {
        if (line.starts_with(kCommitted)) {
            const auto commit = parseCommit(line.substr(kCommitted.size()));
            if (!commit) told.problem = "a commit line that does not parse: " + std::string(line);
            else told.committed.push_back(*commit);
        } else if (line.starts_with(kSees)) {
            told.lastSight = phaseSeen(line.substr(kSees.size()));
            if (!told.lastSight) told.problem = "an unknown sight: " + std::string(line);
        } else if (line.find("warning:") != std::string_view::npos || line.find("error:") != std::string_view::npos) {
            told.problem = "it complained: " + std::string(line);
        }
    }
    return told;
}

// A store as the game kept it before the answer record: its id, its
// journal, and named integers in the one table, the record's schema
// version still 0. Two tables played, with a level gained.
void writeStoreWithoutRecord(const std::string& path) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    std::string sql = "PRAGMA journal_mode=DELETE; PRAGMA application_id=" +
                      std::to_string(engine::SqlitePrefs::kApplicationId) +
                      "; CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL);"
                      " INSERT INTO prefs VALUES('coins', 37), ('currentLevel', 2), ('maxScore', 7),"
                      " ('pointsCounter', 3), ('corrCount', 11), ('music', 1), ('effect', 1), ('tutorial', 1)";
    for (int t = 1; t <= 12; ++t) {
        const int asked = t == 3 ? 6 : t == 7 ? 5 : 0, right = t == 3 ? 4 : t == 7 ? 2 : 0;
        sql += ", ('" + StoredKeys::corr(t) + "', " + std::to_string(right) + "), ('" + StoredKeys::totQues(t) +
               "', " + std::to_string(asked) + ")";
    }
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

Values readStore(const std::string& path, std::string& trouble) {
    std::string logged;
    engine::Log log([&logged](engine::LogLevel, std::string_view line) { logged += std::string(line) + "\n"; });
    const auto look = engine::SqlitePrefs::openReadOnly(path, log);
    if (!look.values) {
        trouble = "the store does not open: " + look.refusal;
        return {};
    }
    if (!logged.empty()) trouble = "opening the store said: " + logged;
    Values values;
    for (const std::string& k : look.values->keys()) values[k] = look.values->getInt(k);
    if (!look.values->answers().folded().empty()) trouble += "the record folded rows, which the kills never reach";
    addCounts(look.values->answers(), values);
    return values;
}

// The lock of a killed copy is gone: the file can be locked at once.
bool lockIsFree(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) return true; // no file yet: nothing to hold
    const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    return free;
}

// A scratch folder in memory when the machine has one: a kill needs no
// disk to prove anything (what a killed process wrote is in the page cache
// all the same), and without the disk's syncs the runs reach every screen
// in a fraction of the time. MJ_TEST_MEMORY_DIR names one, as TMPDIR names
// the ordinary temporary folder: the test run gives each a fresh folder of
// its own and checks that nothing is left in either.
fs::path memoryFolder() {
    if (const char* chosen = std::getenv("MJ_TEST_MEMORY_DIR"); chosen != nullptr && *chosen != '\0') return chosen;
    struct statfs info {};
    constexpr long kTmpfsMagic = 0x01021994;
    if (::statfs("/dev/shm", &info) == 0 && long(info.f_type) == kTmpfsMagic && ::access("/dev/shm", W_OK) == 0)
        return "/dev/shm";
    return fs::temp_directory_path();
}

// Running guesses of how long each thing lasts on this machine, so that the
// kill delays fit a fast Release build and a slow sanitizer build alike.
class Durations {
public:
    void add(const std::string& what, double ms) {
        auto& seen = seen_[what];
        seen.push_back(ms);
        if (seen.size() > 15) seen.erase(seen.begin());
    }
    // The median of the latest ones, or `guess` before any.
    double typical(const std::string& what, double guess) const {
        const auto it = seen_.find(what);
        if (it == seen_.end() || it->second.empty()) return guess;
        std::vector<double> sorted = it->second;
        std::sort(sorted.begin(), sorted.end());
        return sorted[sorted.size() / 2];
    }

private:
    std::map<std::string, std::vector<double>> seen_;
};

// What a run aims its kill at: a delay from the start, or a delay after the
// n-th sight of something, or after a level-up line.
struct Aim {
    enum class Kind { FromStart, AfterSight, AfterLevelUp } kind = Kind::FromStart;
    std::string sight;   // for AfterSight
    int occurrence = 1;  // which sight of it
    double spreadMs = 0; // the kill comes uniformly within this after the mark
    std::string label;
};

struct KilledRun {
    testsupport::ProgramProcess::Ending ending;
    bool missed = false; // the aim never showed
};

// A run whose aim never shows (a slow machine, a bug) is killed anyway.
constexpr auto kGiveUp = std::chrono::seconds(40);

// Starts the program and kills it where the aim says, reading its lines as
// they come to learn how long things take.
template <class Uniform>
KilledRun runAndKill(const std::vector<std::string>& args, const Scratch& scratch, const Aim& aim, Durations& durations,
                     Uniform& uniform) {
    testsupport::ProgramProcess child(MJ_PROGRAM_PATH, args, {{"TMPDIR", scratch.tmp()}});
    // Times in milliseconds since the start; negative: not yet.
    const auto started = Clock::now();
    auto sinceStart = [&started] { return Millis(Clock::now() - started).count(); };
    double killAt = aim.kind == Aim::Kind::FromStart ? uniform(aim.spreadMs) : -1;
    std::size_t scanned = 0;
    std::map<std::string, int> sightsSoFar;
    std::string lastWord;
    double lastSightAt = -1, levelUpAt = -1;
    bool missed = false;
    for (;;) {
        const double now = sinceStart();
        if (killAt >= 0 && now >= killAt) break;
        if (now > Millis(kGiveUp).count()) {
            missed = true;
            break;
        }
        const double left = killAt >= 0 ? killAt - now : 5;
        child.read(std::chrono::milliseconds(std::clamp(long(left), 0L, 5L)));
        const std::string& err = child.errSoFar();
        const double seenAt = sinceStart();
        for (std::size_t end; (end = err.find('\n', scanned)) != std::string::npos; scanned = end + 1) {
            const std::string_view line = std::string_view(err).substr(scanned, end - scanned);
            if (line.starts_with(kSees)) {
                const std::string word(line.substr(kSees.size()));
                durations.add(lastSightAt >= 0 ? lastWord : "startUp", seenAt - std::max(lastSightAt, 0.0));
                lastWord = word;
                lastSightAt = seenAt;
                const int n = ++sightsSoFar[word];
                if (word == "results" && n == 2) durations.add("secondResults", seenAt);
                if (killAt < 0 && aim.kind == Aim::Kind::AfterSight && word == aim.sight && n == aim.occurrence)
                    killAt = seenAt + uniform(aim.spreadMs);
            } else if (line.starts_with(kCommitted)) {
                if (levelUpAt >= 0) {
                    durations.add("afterLevelUp", seenAt - levelUpAt);
                    levelUpAt = -1;
                }
                // An answer's line (not the defaults') that moved the level.
                if (line.find(" currentLevel=") != std::string_view::npos &&
                    line.find(" corrCount=") != std::string_view::npos) {
                    levelUpAt = seenAt;
                    if (killAt < 0 && aim.kind == Aim::Kind::AfterLevelUp) killAt = seenAt + uniform(aim.spreadMs);
                }
            }
        }
    }
    child.kill();
    return {child.finish(), missed};
}

} // namespace

TEST(KillAtAnyMoment, EveryAcknowledgedValueSurvivesAndTheStoreAddsUpAndStartsAgain) {
#if defined(__SANITIZE_ADDRESS__)
    // Under AddressSanitizer a start alone takes half a second: fewer kills,
    // spread the same way.
    constexpr int kKills = 100;
#else
    constexpr int kKills = 300;
#endif
    const auto testStart = Clock::now();

    // Some runs go on the ordinary temporary folder, whose syncs make the
    // gap between SQLite's commit and the line saying so wide: kills land in
    // it, leaving the store one transaction ahead of what was said.
    struct Series {
        std::unique_ptr<Scratch> scratch;
        Values before;
        // The folders go at their own paces.
        Durations durations;
        CountsWithoutRows withoutRows;
    };
    std::array<Series, 4> series{Series{std::make_unique<Scratch>(memoryFolder()), {}, {}, {}},
                                 Series{std::make_unique<Scratch>(fs::temp_directory_path()), {}, {}, {}},
                                 Series{std::make_unique<Scratch>(memoryFolder()), {}, {}, {}},
                                 Series{std::make_unique<Scratch>(memoryFolder()), {}, {}, {}}};
    Series& inMemory = series[0];
    Series& onTheDisk = series[1];
    // A store the game kept before it had an answer record: counts with no
    // rows behind them.
    Series& oldStore = series[3];
    writeStoreWithoutRecord(oldStore.scratch->store());
    {
        std::string trouble;
        oldStore.before = readStore(oldStore.scratch->store(), trouble);
        ASSERT_EQ(trouble, "");
        oldStore.withoutRows = countsWithoutRows(oldStore.before);
        ASSERT_GT(oldStore.withoutRows.asked, 0);
    }
    // The tutorial shows until a run gets through it, after which no store
    // has one to kill: kills aimed at it get a store of their own, made anew
    // once a run got through.
    Series& firstSteps = series[2];

    const std::vector<std::string> tableChoices = {"3,7", "", "2,5,9", "12", "4,6", "1,8,11", "6"};
    std::mt19937 random(20261224);
    auto uniform = [&random](double hi) { return std::uniform_real_distribution<double>(0, std::max(hi, 0.1))(random); };
    // A first look at the pace of each folder, on a store of its own that
    // is thrown away: from a fresh start to the second results panel.
    for (Series* s : {&inMemory, &onTheDisk}) {
        Scratch look(fs::path(s->scratch->path()).parent_path());
        const Aim secondResults{Aim::Kind::AfterSight, "results", 2, 0, "calibration"};
        const KilledRun killed = runAndKill({"--headless", "--autoplay", "0.7", "--log-commits", "--log-autoplay",
                                             "--prefs", look.store(), "--seed", "1"},
                                            look, secondResults, s->durations, uniform);
        ASSERT_FALSE(killed.missed) << "the first look never reached a second game's end: " << killed.ending.err;
    }
    // Aims and their weights: most where the commits are. A run on the disk,
    // slowed by its syncs, keeps to the nearer screens.
    const std::vector<std::pair<std::string, int>> memoryAims = {
        {"startUp", 2}, {"title", 1},  {"selection", 2}, {"game", 6},        {"levelUp", 2},
        {"results", 3}, {"advert", 1}, {"report card", 2}, {"anywhere", 2}};
    const std::vector<std::pair<std::string, int>> diskAims = {
        {"startUp", 1}, {"selection", 1}, {"game", 4}, {"levelUp", 2}, {"results", 2}};
    std::vector<std::string> memoryDeck, diskDeck;
    std::array<int, std::size_t(Phase::Count)> landed{};
    int aheadByOne = 0, missedAims = 0, diskKills = 0;
    std::map<std::string, int> aimed;
    std::vector<std::string> aheadKinds;

    for (int run = 0; run < kKills; ++run) {
        // The first runs go for the tutorial now and then; the rest take
        // a mix weighted towards the play field, where most commits happen.
        const bool forTheTutorial = run < 30 && run % 3 == 1;
        const bool onDisk = !forTheTutorial && run % 5 == 4;
        const bool onTheOldStore = !forTheTutorial && !onDisk && run % 7 == 3;
        if (forTheTutorial && valueOr0(firstSteps.before, StoredKeys::kTutorial) == 1) {
            firstSteps.scratch = std::make_unique<Scratch>(memoryFolder());
            firstSteps.before = {};
        }
        Series& s = forTheTutorial ? firstSteps : onDisk ? onTheDisk : onTheOldStore ? oldStore : inMemory;
        const std::string& tables = tableChoices[std::size_t(run) % tableChoices.size()];
        const std::uint64_t seed = 7000 + std::uint64_t(run);

        Aim aim;
        const double startUp = s.durations.typical("startUp", 40);
        if (forTheTutorial) {
            // Its three pages go by in a few frames: early in them.
            const double pages = inMemory.durations.typical("tutorial", 5);
            aim = {Aim::Kind::AfterSight, "tutorial", 1, 0.5 * pages, "tutorial"};
        } else {
            // Dealt from a shuffled deck, so every aim gets its share
            // however the kills fall.
            auto& deck = onDisk ? diskDeck : memoryDeck;
            if (deck.empty()) {
                for (const auto& [label, weight] : onDisk ? diskAims : memoryAims)
                    deck.insert(deck.end(), std::size_t(weight), label);
                std::shuffle(deck.begin(), deck.end(), random);
            }
            const std::string pick = deck.back();
            deck.pop_back();
            if (pick == "startUp") {
                aim = {Aim::Kind::FromStart, "", 1, startUp, pick};
            } else if (pick == "anywhere") {
                aim = {Aim::Kind::FromStart, "", 1, s.durations.typical("secondResults", 400), pick};
            } else if (pick == "levelUp") {
                aim = {Aim::Kind::AfterLevelUp, "", 1, s.durations.typical("afterLevelUp", 10), pick};
            } else {
                const int occurrence = (pick == "game" || pick == "results") ? 1 + int(random() % 2) : 1;
                // The card comes once in six games: not to be missed.
                const double share = pick == "report card" ? 0.8 : 1.0;
                aim = {Aim::Kind::AfterSight, pick, occurrence, share * s.durations.typical(pick, 30), pick};
            }
        }
        ++aimed[aim.label];

        std::vector<std::string> args = {"--headless", "--autoplay",     "0.7",   "--log-commits", "--log-autoplay",
                                         "--prefs",    s.scratch->store(), "--seed", std::to_string(seed)};
        if (!tables.empty()) args.insert(args.end(), {"--tables", tables});
        const std::string context = "run " + std::to_string(run) + " (seed " + std::to_string(seed) + ", tables " +
                                    (tables.empty() ? "all" : tables) + (onDisk ? ", on disk" : ", in memory") +
                                    (forTheTutorial ? ", a store of its own" : "") +
                                    (onTheOldStore ? ", a store from before the answer record" : "") +
                                    ", aimed at " + aim.label + ")";

        const KilledRun killed = runAndKill(args, *s.scratch, aim, s.durations, uniform);
        const auto& ending = killed.ending;
        missedAims += killed.missed;
        ASSERT_EQ(ending.status, 128 + SIGKILL) << context << " ended by itself, not by the kill: " << ending.err;
        ASSERT_FALSE(ending.err.find("Another copy of the game") != std::string::npos)
            << context << " was refused: " << ending.err;

        const Told told = readTold(ending.err);
        ASSERT_EQ(told.problem, "") << context;
        Values replay = s.before;
        ensureCounts(replay);
        for (const Commit& transaction : told.committed)
            ASSERT_TRUE(replayOnto(replay, transaction)) << context << ": a commit line's answer words do not follow on";

        std::string trouble;
        const Values stored = readStore(s.scratch->store(), trouble);
        ASSERT_EQ(trouble, "") << context;
        ASSERT_TRUE(lockIsFree(s.scratch->store())) << context << ": the killed copy's lock is still held";

        // The last transaction that reached the store, for telling a kill in
        // a level-up.
        std::optional<Values> last =
            told.committed.empty() ? std::nullopt : std::optional(told.committed.back().keys);
        bool lastIsLevelUp =
            last && last->contains(StoredKeys::kCurrentLevel) && last->contains(StoredKeys::kCorrCount);
        bool aheadByAReset = false;
        if (stored != replay) {
            const auto kind = oneTransaction(replay, stored);
            ASSERT_TRUE(kind) << context << ": the store is not what the run said it saved, nor one transaction on: "
                              << differences(replay, stored) << "\n  said before the kill: "
                              << told.committed.size() << " transactions, the last "
                              << (last ? show(*last) : std::string("none"));
            ++aheadByOne;
            aheadKinds.push_back(*kind);
            aheadByAReset = *kind == "a reset of the report card";
            lastIsLevelUp = kind->find("level-up") != std::string::npos;
        }
        // A reset of the report card clears the counts and the record alike.
        if (clearsRecord(told.committed) || aheadByAReset) s.withoutRows = {};
        const std::string broken = brokenRules(stored, s.withoutRows);
        ASSERT_EQ(broken, "") << context << "\n  stored: " << show(stored);

        Phase phase = told.lastSight ? *told.lastSight : Phase::StartUp;
        if (lastIsLevelUp && (phase == Phase::Game || phase == Phase::Results)) phase = Phase::LevelUp;
        ++landed[std::size_t(phase)];
        diskKills += onDisk;
        s.before = stored;
    }

    // One more start on each store, left to end by itself: not refused,
    // and what it says it saved is all the store holds.
    for (Series* s : {&inMemory, &onTheDisk}) {
        EXPECT_EQ(valueOr0(s->before, StoredKeys::kTutorial), 1) << "the killed runs got past the tutorial";
        long asked = 0;
        for (int t = 1; t <= 12; ++t) asked += valueOr0(s->before, StoredKeys::totQues(t));
        EXPECT_GT(asked, 0) << "the killed runs were answering";
    }
    for (Series* s : {&inMemory, &onTheDisk, &firstSteps, &oldStore}) {
        const auto last = testsupport::runProgramProcess(
            MJ_PROGRAM_PATH, {"--headless", "--autoplay", "1", "--log-commits", "--log-autoplay", "--seed", "9",
                              "--frames", "3000", "--prefs", s->scratch->store()});
        ASSERT_EQ(last.status, 0) << last.err;
        const Told told = readTold(last.err);
        EXPECT_EQ(told.problem, "");
        Values replay = s->before;
        ensureCounts(replay);
        for (const Commit& transaction : told.committed) EXPECT_TRUE(replayOnto(replay, transaction));
        std::string trouble;
        EXPECT_EQ(readStore(s->scratch->store(), trouble), replay) << trouble;
        EXPECT_EQ(brokenRules(replay, clearsRecord(told.committed) ? CountsWithoutRows{} : s->withoutRows), "");
    }

    const double seconds = Millis(Clock::now() - testStart).count() / 1000;
    std::string spread, aims, kinds;
    for (std::size_t p = 0; p < landed.size(); ++p)
        spread += (spread.empty() ? "" : " ") + std::string(kPhaseNames[p]) + "=" + std::to_string(landed[p]);
    for (const auto& [label, n] : aimed) aims += (aims.empty() ? "" : " ") + label + "=" + std::to_string(n);
    std::map<std::string, int> kindCounts;
    for (const std::string& k : aheadKinds) ++kindCounts[k];
    for (const auto& [k, n] : kindCounts) kinds += (kinds.empty() ? "" : "; ") + k + " " + std::to_string(n);
    RecordProperty("kills", kKills);
    RecordProperty("killsOnDisk", diskKills);
    RecordProperty("landed", spread);
    RecordProperty("aimed", aims);
    RecordProperty("missedAims", missedAims);
    RecordProperty("oneTransactionAhead", aheadByOne);
    RecordProperty("aheadKinds", kinds.empty() ? "none" : kinds);
    RecordProperty("memoryFolder", inMemory.scratch->path());
    RecordProperty("seconds", std::to_string(seconds));
    std::cout << "kills " << kKills << " (" << diskKills << " on disk), landed: " << spread << "\naimed: " << aims
              << ", missed " << missedAims << "\none transaction ahead: " << aheadByOne << " (" << kinds << ")\n"
              << "in " << seconds << " s\n";

    // Enough of them in play, where the answers are committed, to mean
    // something, and some in every other part of the flow. The tutorial is
    // aimed at but not required: headless it lasts about 60 frames, a few
    // milliseconds, and on a busy machine the kill comes after it.
    EXPECT_GE(landed[std::size_t(Phase::Game)] + landed[std::size_t(Phase::LevelUp)], kKills / 5) << spread;
    for (Phase p : {Phase::StartUp, Phase::Selection, Phase::Game, Phase::LevelUp, Phase::Results, Phase::ReportCard})
        EXPECT_GE(landed[std::size_t(p)], 2) << nameOf(p) << ": " << spread;
    EXPECT_LE(missedAims, kKills / 20) << "aims that never showed";
}
