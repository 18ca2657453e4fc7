// An hour of a child's play, simulated: the whole program, headless from the
// title, played by the autoplayer with an accuracy drawn for each game and a
// random hand pressing whatever it finds besides, on a scratch store. Read
// back all along: every commit the store made, the memory after every game,
// and the autoplayer's own account of what it saw at the end.
#include "game/shared/StoredKeys.h"
#include "tests/app/ProgramProcess.h"
#include "tests/support/KeyValues.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <stdlib.h>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using game::StoredKeys;

// One simulated hour at 60 frames a second.
constexpr long kHour = 216000;
// The most live objects at any poll. The title holds about 364, most of
// them the report card's page of facts (156 squares, their labels and
// legend). A game screen holds about 160 of its own, and zombies, bombs,
// coins and their effects come and go on it: the busiest game hours seen
// peaked near 260. An object kept alive by mistake once
// per answer (over 1000 answers in an hour) or per game would pass this.
constexpr long kObjectBound = 500;
// Peak resident memory of the Release program over the hour; it sits near
// 24 MB.
constexpr long kPeakRssBoundKb = 80 * 1024;
// The heap in use after the second game (the first has loaded every sprite
// and sound already, and the store's cache is warm) and after every later
// one differ by less than this. Between games it moves by tens of kilobytes
// (60 KB at most in the hours seen); a kilobyte lost with every right answer,
// or a game screen's objects lost once, is over it.
constexpr long kHeapGrowthBound = 512 * 1024;
// Games the hour must finish: random presses leave some games half way, and
// the accuracy drawn makes others long; the hours seen finished 25 to 35.
constexpr long kMinGames = 12;

#if defined(MJ_SOAK_SANITIZED)
constexpr bool kSanitized = true;
// Each sanitized hour takes minutes on a 2-core machine: two seeds.
const std::uint64_t kSeeds[] = {1, 2};
#else
constexpr bool kSanitized = false;
const std::uint64_t kSeeds[] = {1, 2, 3};
#endif

// A scratch folder of the test's own.
struct Scratch : testsupport::TempFolder {
    std::string store() const { return file("prefs.sqlite"); }
};

using Values = testsupport::KeyValues;

// The summary line a headless autoplay prints at exit, by field name.
std::optional<Values> parseSummary(const std::string& out) {
    static const std::regex line(
        R"(^autoplay: frames=\d+ answered=\d+ right=\d+ wrong=\d+ coins=-?\d+ zombies=\d+ bombs=\d+ games=\d+ adverts=\d+ banner=(yes|no) credited=\d+ peakObjects=\d+ peakRssKb=-?\d+ cards=\d+ rematches=\d+\n$)");
    if (!std::regex_match(out, line)) return std::nullopt;
    std::string numbers = out.substr(std::string("autoplay: ").size());
    const auto banner = numbers.find("banner=");
    const bool seen = numbers.compare(banner, 10, "banner=yes") == 0;
    numbers.replace(banner, seen ? 10 : 9, seen ? "banner=1" : "banner=0");
    return testsupport::pairsOf(numbers);
}

// Why a stored state breaks the rules, or nothing.
std::optional<std::string> inconsistency(const Values& stored) {
    for (const auto& [key, value] : stored)
        if (value < 0) return key + " is " + std::to_string(value);
    auto get = [&](const std::string& key) {
        const auto it = stored.find(key);
        return it == stored.end() ? 0L : it->second;
    };
    for (int t = 1; t <= 12; ++t)
        if (get(StoredKeys::corr(t)) > get(StoredKeys::totQues(t)))
            return "table " + std::to_string(t) + ": corr " + std::to_string(get(StoredKeys::corr(t))) +
                   " above totQues " + std::to_string(get(StoredKeys::totQues(t)));
    if (stored.contains(StoredKeys::kMaxScore) &&
        get(StoredKeys::kMaxScore) != 5 + get(StoredKeys::kCurrentLevel))
        return "maxScore " + std::to_string(get(StoredKeys::kMaxScore)) + " with currentLevel " +
               std::to_string(get(StoredKeys::kCurrentLevel));
    return std::nullopt;
}

bool isTableCount(const std::string& key, const char* prefix) {
    if (key.rfind(prefix, 0) != 0 || key.size() == std::string_view(prefix).size()) return false;
    return key.find_first_not_of("0123456789", std::string_view(prefix).size()) == std::string::npos;
}

class Soak : public ::testing::TestWithParam<std::uint64_t> {};

} // namespace

TEST_P(Soak, AnHourOfRandomPlayKeepsTheStoreTheCountsAndTheMemoryInOrder) {
    Scratch scratch;
    const auto started = std::chrono::steady_clock::now();
    testsupport::ProgramProcess program(MJ_PROGRAM_PATH,
                                        {"--headless", "--seed", std::to_string(GetParam()), "--autoplay", "random",
                                         "--random-input", "--log-commits", "--log-memory", "--frames",
                                         std::to_string(kHour), "--prefs", scratch.store()});
    const auto run = program.finish(std::chrono::minutes(40));
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    ASSERT_FALSE(run.timedOut);
    ASSERT_EQ(run.status, 0) << run.err.substr(run.err.size() > 4000 ? run.err.size() - 4000 : 0);
    EXPECT_EQ(run.err.find("Sanitizer"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("runtime error"), std::string::npos) << run.err;

    // The store as its commits leave it, checked after every one. Answers
    // only ever add to a table's counts (a reset of the report card, which
    // the random hand may press, sets them back to 0), so the rises add up
    // to every answer the game counted.
    const std::string& committed = testsupport::kCommittedPrefix;
    const std::string memory = "multiplyjump: memory ";
    Values replayed;
    long commits = 0, askedRise = 0, creditedRise = 0;
    std::vector<Values> games;
    std::istringstream err(run.err);
    for (std::string line; std::getline(err, line);) {
        if (line.rfind(committed, 0) == 0) {
            ++commits;
            for (const auto& [key, value] : testsupport::pairsOf(line.substr(committed.size()))) {
                const long before = replayed.contains(key) ? replayed[key] : 0;
                if (value > before && isTableCount(key, "totQues")) askedRise += value - before;
                if (value > before && isTableCount(key, "corr")) creditedRise += value - before;
                replayed[key] = value;
            }
            const auto wrong = inconsistency(replayed);
            ASSERT_FALSE(wrong) << "after commit " << commits << " (" << line << "): " << *wrong;
        } else if (line.rfind(memory, 0) == 0) {
            games.push_back(testsupport::pairsOf(line.substr(memory.size())));
        }
    }

    const auto summary = parseSummary(run.out);
    ASSERT_TRUE(summary) << "one summary line, not: " << run.out;
    Values s = *summary;
    EXPECT_EQ(s["frames"], kHour);
    // Every answer the boxes judged is stored once: the right boxes it saw
    // rise are the questions stored, and those it saw given at the first try
    // the credit stored. A box butted in the very last frames is stored
    // before its rise can be seen.
    EXPECT_GE(askedRise, s["right"]);
    EXPECT_LE(askedRise, s["right"] + 1);
    EXPECT_GE(creditedRise, s["credited"]);
    EXPECT_LE(creditedRise, s["credited"] + 1);
    EXPECT_EQ(replayed[StoredKeys::kCoins], s["coins"]);
    EXPECT_EQ(replayed[StoredKeys::kTutorial], 1) << "the tutorial was gone through";

    // The flow kept going the whole hour, over every screen.
    EXPECT_GE(s["games"], kMinGames);
    EXPECT_GE(s["cards"], 1) << "the report card was looked at";
    EXPECT_GE(s["adverts"], 1);
    EXPECT_EQ(s["banner"], 1);
    EXPECT_GT(s["wrong"], 0);
    EXPECT_LT(s["peakObjects"], kObjectBound);

    ASSERT_EQ(long(games.size()), s["games"]) << "one memory line for each game";
    ASSERT_GE(games.size(), 3u);
    const long heapAtSecond = games[1]["heapBytes"];
    long heapHighest = heapAtSecond;
    for (std::size_t g = 1; g < games.size(); ++g) {
        EXPECT_EQ(games[g]["game"], long(g + 1));
        heapHighest = std::max(heapHighest, games[g]["heapBytes"]);
    }
    EXPECT_GT(heapAtSecond, 0);
    EXPECT_LT(heapHighest - heapAtSecond, kHeapGrowthBound)
        << "heap after game 2: " << heapAtSecond << ", at most " << heapHighest;
    // AddressSanitizer's shadow memory and its quarantine of freed blocks
    // are resident too: there the resident size measures the sanitizer.
    if (!kSanitized) {
        EXPECT_GT(s["peakRssKb"], 0);
        EXPECT_LE(s["peakRssKb"], kPeakRssBoundKb);
    }

    // Nothing reached the store without a line.
    const auto dump = testsupport::runProgramProcess(MJ_PROGRAM_PATH, {"--prefs", scratch.store(), "--dump-prefs"});
    ASSERT_EQ(dump.status, 0) << dump.err;
    EXPECT_EQ(testsupport::pairsOf(dump.out), replayed);

    for (const char* key : {"games", "answered", "right", "wrong", "adverts", "peakObjects", "peakRssKb", "cards"})
        RecordProperty(key, std::to_string(s[key]));
    RecordProperty("heapAtGame2", std::to_string(heapAtSecond));
    RecordProperty("heapAtEnd", std::to_string(games.back()["heapBytes"]));
    RecordProperty("seconds", std::to_string(seconds));
    std::cout << "soak seed " << GetParam() << ": " << run.out << "  heap after game 2 " << heapAtSecond
              << " B, after the last " << games.back()["heapBytes"] << " B, highest " << heapHighest << " B; "
              << seconds << " s\n";
}

INSTANTIATE_TEST_SUITE_P(Hour, Soak, ::testing::ValuesIn(kSeeds),
                         [](const auto& info) { return "Seed" + std::to_string(info.param); });
