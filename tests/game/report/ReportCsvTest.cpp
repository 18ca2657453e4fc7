// The CSV file a parent opens in a spreadsheet: read back by a reader of
// its own, it holds the record's rows and the facts' summaries.
#include "game/report/ReportCsv.h"
#include "tests/game/report/UtcTimes.h"
#include "tests/support/AnswerRows.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using engine::AnswerRecord;
using engine::AnswerRow;
using game::FactLevel;
using game::FactSummary;
using game::Mastery;
using game::ReportCsv;
using testsupport::unixMsOf;

namespace {

// The LL suffix makes the product 64-bit from the first factor on, so multiples such as 40 * kDay
// (3,456,000,000 ms) do not overflow a 32-bit int.
constexpr std::int64_t kDay = 24LL * 60 * 60 * 1000;
// A fixed "now" in Unix milliseconds, 2027-01-15T08:00:00.000Z, keeps fact levels and printed
// times the same on every run. It falls on a whole second, so any milliseconds in a row's time
// come from its own offset.
constexpr std::int64_t kNow = 1'800'000'000'000;
// The UTF-8 byte order mark. It has to be cut off before parsing, or it would become part of the
// first column's name and looking up "kind" would throw.
constexpr std::string_view kBom = "\xEF\xBB\xBF";

using Record = std::vector<std::string>;

// RFC 4180 as a spreadsheet reads it, strict about the line ends: a record
// ends with CRLF only, and a lone CR or LF outside quotes is a failure.
std::vector<Record> readCsv(std::string_view text) {
    // One pass over the bytes with two flags: quoted while inside quotes, wasQuoted once the
    // current field has had its opening quote. A quote may only open a field that is still empty.
    // Failures are reported without stopping, so the caller still gets everything that could be
    // read.
    std::vector<Record> out;
    Record record;
    std::string field;
    bool quoted = false, wasQuoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            if (c != '"') {
                field += c;
            } else if (i + 1 < text.size() && text[i + 1] == '"') {
                // A doubled quote inside quotes stands for one quote character, and the extra ++i
                // skips its twin. So """" reads as open, one literal quote, close.
                field += '"';
                ++i;
            } else {
                quoted = false;
            }
        } else if (c == '"' && field.empty() && !wasQuoted) {
            quoted = wasQuoted = true;
        } else if (c == ',') {
            // A moved-from string has an unspecified value, so the clear is what makes the next
            // field start empty. The same holds for field and record at a line end.
            record.push_back(std::move(field));
            field.clear();
            wasQuoted = false;
        } else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            // The last field has no comma after it, so the line end must push it. A line holding
            // nothing but CRLF therefore gives one record with one empty field, which the
            // empty-text case below relies on.
            record.push_back(std::move(field));
            out.push_back(std::move(record));
            field.clear();
            record.clear();
            wasQuoted = false;
            ++i;
        } else if (c == '\r' || c == '\n' || c == '"') {
            ADD_FAILURE() << "a bare " << int(c) << " outside quotes at byte " << i;
        } else {
            field += c;
        }
    }
    EXPECT_FALSE(quoted) << "the file ends inside quotes";
    EXPECT_TRUE(field.empty() && record.empty()) << "the last line has no CRLF";
    return out;
}

// Takes the row's age instead of its time: ago is in milliseconds before kNow. A row is right when
// picked equals factor.
AnswerRow rowOf(std::int32_t table, std::int32_t factor, std::int32_t picked, std::int32_t attempt,
                std::int32_t thinkMs, std::int64_t ago) {
    return testsupport::answerRow(table, factor, picked, attempt, thinkMs, kNow - ago);
}

// Every level once: 7 x 8 learning (a wrong first try, then the right box),
// 3 x 4 right but slow, 6 x 6 fluent, 5 x 5 fading, 9 x 9 only in the
// folded totals, and the rest never asked.
AnswerRecord sampleRecord() {
    // Rows are added oldest first, from 20 days to about a second before kNow.
    AnswerRecord record;
    engine::FactTotals folded;
    folded.questions = 4;
    folded.rightFirst = 3;
    folded.bestThinkMs = 640;
    folded.lastWallMs = kNow - 40 * kDay;
    folded.tail = {900, -1, 700};
    folded.tailCount = 3;
    record.loadTotals({9, 9}, folded);
    // The odd milliseconds test how wall_time writes its fraction: 18 days and 999 ms before kNow
    // ends in .001, so a writer that dropped leading zeros would fail the round trip.
    for (std::int64_t ago : {20 * kDay + 123, 19 * kDay + 4, 18 * kDay + 999}) record.add(rowOf(5, 5, 5, 1, 1200, ago));
    for (std::int64_t ago : {3 * kDay + 1, 2 * kDay + 10, kDay + 100}) record.add(rowOf(6, 6, 6, 1, 800, ago));
    record.add(rowOf(3, 4, 4, 1, 4100, 5000));
    record.add(rowOf(7, 8, 7, 1, 2300, 3007));
    record.add(rowOf(7, 8, 8, 2, 0, 1001));
    return record;
}

// The words are spelled out here rather than taken from the writer, so a changed word in the file
// fails the test. A level added to FactLevel needs an entry too, because at() throws for a missing
// one.
std::string levelWord(FactLevel level) {
    const std::map<FactLevel, std::string> words = {{FactLevel::NotSeen, "not asked yet"},
                                                    {FactLevel::Learning, "learning"},
                                                    {FactLevel::RightButSlow, "right but slow"},
                                                    {FactLevel::Fluent, "fluent"},
                                                    {FactLevel::Fading, "fading"}};
    return words.at(level);
}

// A negative time means there is none and becomes an empty cell; 0 is a real value and is written
// as "0".
std::string msOrEmpty(std::int64_t ms) { return ms < 0 ? "" : std::to_string(ms); }

// The header's columns by name, so the checks below read as the file does.
struct Columns {
    std::map<std::string, std::size_t> at;
    explicit Columns(const Record& header) {
        for (std::size_t i = 0; i < header.size(); ++i) at[header[i]] = i;
    }
    // Both lookups use at(), so a misspelt column or a record that is too short throws instead of
    // reading a wrong cell. The result refers into r, which must outlive it.
    const std::string& of(const Record& r, const std::string& name) const { return r.at(at.at(name)); }
};

struct FieldCase {
    std::string text;
    std::string written;
};

} // namespace

TEST(ReportCsvTest, FieldsAreQuotedAndNeverRunAsFormulas) {
    // Two rules meet here. A comma, quote, CR or LF anywhere puts the field in quotes; a first
    // character of =, +, -, @, tab or CR puts an apostrophe in front. A leading CR triggers both,
    // with the apostrophe inside the quotes. Only the very first character counts, so " =1" stays
    // as it is.
    const std::vector<FieldCase> cases = {
        {"", ""},
        {"plain", "plain"},
        {"7 \xC3\x97 8", "7 \xC3\x97 8"},
        {"a,b", "\"a,b\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"\"", "\"\"\"\""},
        {"a\rb", "\"a\rb\""},
        {"a\nb", "\"a\nb\""},
        {"a\r\nb", "\"a\r\nb\""},
        {"=1+2", "'=1+2"},
        {"+41", "'+41"},
        {"-1", "'-1"},
        {"@SUM(A1)", "'@SUM(A1)"},
        {"\tcmd", "'\tcmd"},
        {"\rcmd", "\"'\rcmd\""},
        {"=HYPERLINK(\"x\",\"y\")", "\"'=HYPERLINK(\"\"x\"\",\"\"y\"\")\""},
        {"a=b-c+d@e", "a=b-c+d@e"},
        {" =1", " =1"},
    };
    for (const FieldCase& c : cases) {
        EXPECT_EQ(ReportCsv::field(c.text), c.written) << c.text;
        // A reader gets the text back, behind the quote mark where one was put.
        const std::vector<Record> read = readCsv(ReportCsv::field(c.text) + "\r\n");
        // The apostrophe is at index 0, or at index 1 when an opening quote comes first. It is
        // part of the field's text, so the reader returns it and the expected text must include
        // it.
        const bool marked = !c.written.empty() && c.written[c.written[0] == '"' ? 1 : 0] == '\'';
        EXPECT_EQ(read, std::vector<Record>{{(marked ? "'" : "") + c.text}}) << c.text;
    }
}

TEST(ReportCsvTest, AnEmptyRecordIsTheHeaderAndEveryFactNotAskedYet) {
    const AnswerRecord empty;
    const std::string csv = ReportCsv::write(empty, Mastery::summarise(empty, kNow));
    ASSERT_EQ(csv.substr(0, kBom.size()), kBom);
    const std::string header = std::string(ReportCsv::kHeader) + "\r\n";
    // Compared with a literal, so a column renamed or moved in kHeader fails here; kHeader itself
    // only supplies the length to cut.
    EXPECT_EQ(csv.substr(kBom.size(), header.size()),
              "kind,fact,table,factor,id,wall_time,game_ms,picked,right,attempt,raw_ms,think_ms,"
              "questions,right_first,best_think_ms,typical_think_ms,level,last_asked,step,mix_ups\r\n");
    const std::vector<Record> records = readCsv(std::string_view(csv).substr(kBom.size()));
    ASSERT_EQ(records.size(), 1u + Mastery::kFacts);
    const Columns columns(records[0]);
    for (std::size_t i = 1; i < records.size(); ++i) {
        // Stops the test at a record of the wrong width, before a lookup by column name could read
        // a shifted cell.
        ASSERT_EQ(records[i].size(), records[0].size()) << "line " << i;
        EXPECT_EQ(columns.of(records[i], "level"), "not asked yet");
        // A count with nothing to count is 0, while times and dates that do not exist stay blank.
        EXPECT_EQ(columns.of(records[i], "questions"), "0");
        EXPECT_EQ(columns.of(records[i], "best_think_ms"), "");
        EXPECT_EQ(columns.of(records[i], "typical_think_ms"), "");
        EXPECT_EQ(columns.of(records[i], "last_asked"), "");
    }
}

TEST(ReportCsvTest, AnswerRowsReadBackAsTheRecordHoldsThem) {
    const AnswerRecord record = sampleRecord();
    const std::string csv = ReportCsv::write(record, Mastery::summarise(record, kNow));
    ASSERT_EQ(csv.substr(0, kBom.size()), kBom);
    const std::vector<Record> records = readCsv(std::string_view(csv).substr(kBom.size()));
    // The layout the indexing below depends on: the header, then the answer rows in record order,
    // then one line for each fact.
    ASSERT_EQ(records.size(), 1 + record.rows().size() + Mastery::kFacts);
    const Columns columns(records[0]);
    for (std::size_t i = 0; i < record.rows().size(); ++i) {
        const Record& r = records[1 + i];
        const AnswerRow& row = record.rows()[i];
        SCOPED_TRACE("answer row " + std::to_string(i));
        ASSERT_EQ(r.size(), records[0].size());
        EXPECT_EQ(columns.of(r, "kind"), "answer");
        EXPECT_EQ(columns.of(r, "fact"), std::to_string(row.table) + " \xC3\x97 " + std::to_string(row.factor));
        EXPECT_EQ(columns.of(r, "table"), std::to_string(row.table));
        EXPECT_EQ(columns.of(r, "factor"), std::to_string(row.factor));
        EXPECT_EQ(columns.of(r, "id"), std::to_string(row.id));
        // Parsed back to milliseconds and compared with the row, so the check covers the instant,
        // not the text format.
        EXPECT_EQ(unixMsOf(columns.of(r, "wall_time")), row.wallMs);
        EXPECT_EQ(columns.of(r, "game_ms"), std::to_string(row.gameMs));
        EXPECT_EQ(columns.of(r, "picked"), std::to_string(row.picked));
        EXPECT_EQ(columns.of(r, "right"), row.right ? "yes" : "no");
        EXPECT_EQ(columns.of(r, "attempt"), std::to_string(row.attempt));
        EXPECT_EQ(columns.of(r, "raw_ms"), std::to_string(row.rawMs));
        // A later try's thinking time was never measured.
        EXPECT_EQ(columns.of(r, "think_ms"), row.attempt == 1 ? std::to_string(row.thinkMs) : "");
        for (const char* summaryOnly :
             {"questions", "right_first", "best_think_ms", "typical_think_ms", "level", "last_asked", "mix_ups"})
            EXPECT_EQ(columns.of(r, summaryOnly), "") << summaryOnly;
    }
}

TEST(ReportCsvTest, FactRowsReadBackAsTheSummaries) {
    const AnswerRecord record = sampleRecord();
    const std::array<FactSummary, Mastery::kFacts> facts = Mastery::summarise(record, kNow);
    // The string_view looks into a temporary string, which lives until the end of this statement.
    // That is enough because readCsv copies each field out.
    const std::vector<Record> records = readCsv(std::string_view(ReportCsv::write(record, facts)).substr(kBom.size()));
    ASSERT_EQ(records.size(), 1 + record.rows().size() + Mastery::kFacts);
    const Columns columns(records[0]);
    std::map<std::string, int> levelsSeen;
    for (std::size_t i = 0; i < facts.size(); ++i) {
        // Fact lines follow the order of the summaries, so facts[i] is found i lines after the
        // last answer row.
        const Record& r = records[1 + record.rows().size() + i];
        const FactSummary& fact = facts[i];
        SCOPED_TRACE("fact " + std::to_string(fact.table) + "x" + std::to_string(fact.factor));
        ASSERT_EQ(r.size(), records[0].size());
        EXPECT_EQ(columns.of(r, "kind"), "fact");
        EXPECT_EQ(columns.of(r, "fact"), std::to_string(fact.table) + " \xC3\x97 " + std::to_string(fact.factor));
        EXPECT_EQ(columns.of(r, "table"), std::to_string(fact.table));
        EXPECT_EQ(columns.of(r, "factor"), std::to_string(fact.factor));
        EXPECT_EQ(columns.of(r, "questions"), std::to_string(fact.questions));
        EXPECT_EQ(columns.of(r, "right_first"), std::to_string(fact.rightFirst));
        EXPECT_EQ(columns.of(r, "best_think_ms"), msOrEmpty(fact.bestThinkMs));
        EXPECT_EQ(columns.of(r, "typical_think_ms"), msOrEmpty(fact.typicalThinkMs));
        EXPECT_EQ(columns.of(r, "level"), levelWord(fact.level));
        const std::string& lastAsked = columns.of(r, "last_asked");
        // 0 marks a fact that was never asked; it must give a blank cell, not a date in 1970.
        if (fact.lastAskedMs == 0) {
            EXPECT_EQ(lastAsked, "");
        } else {
            EXPECT_EQ(unixMsOf(lastAsked), fact.lastAskedMs);
        }
        for (const char* answerOnly :
             {"id", "wall_time", "game_ms", "picked", "right", "attempt", "raw_ms", "think_ms", "step"})
            EXPECT_EQ(columns.of(r, answerOnly), "") << answerOnly;
        ++levelsSeen[columns.of(r, "level")];
    }
    // The sample holds every level, and the folded fact shows its totals.
    EXPECT_EQ(levelsSeen.size(), 5u);
    const Record& nineNines = records[1 + record.rows().size() + std::size_t(Mastery::factIndex(9, 9))];
    EXPECT_EQ(columns.of(nineNines, "questions"), "4");
    EXPECT_EQ(columns.of(nineNines, "best_think_ms"), "640");
    // The folded tail holds times of 900 and 700 ms, yet no typical time is expected from folded
    // totals alone.
    EXPECT_EQ(columns.of(nineNines, "typical_think_ms"), "");
    // 40 days before kNow, written out in full. This pins the text format, which the round trip
    // through unixMsOf does not.
    EXPECT_EQ(columns.of(nineNines, "last_asked"), "2026-12-06T08:00:00.000Z");
}

// A wrong box says how far off it was; a fact lists what was taken for it.
TEST(ReportCsvTest, WrongBoxesTellTheirStepAndFactsTheirMixUps) {
    AnswerRecord record;
    record.add(rowOf(7, 8, 7, 1, 900, 9000));
    record.add(rowOf(7, 8, 3, 2, 0, 8000));
    record.add(rowOf(7, 8, 7, 3, 0, 7000));
    record.add(rowOf(7, 8, 8, 4, 0, 6000));
    record.add(rowOf(4, 0, 1, 1, 700, 5000));
    const std::vector<Record> records =
        readCsv(std::string_view(ReportCsv::write(record, Mastery::summarise(record, kNow))).substr(kBom.size()));
    const Columns columns(records[0]);
    std::vector<std::string> steps;
    for (std::size_t i = 1; i <= record.rows().size(); ++i) steps.push_back(columns.of(records[i], "step"));
    // The step is the distance between picked and factor: for 7 x 8, 7 is one away, 3 is five
    // away, and the right box 8 leaves the cell blank.
    EXPECT_EQ(steps, (std::vector<std::string>{"one step off", "farther off", "one step off", "", "one step off"}));
    // Returns a copy of the cell, since a lambda without a stated return type drops the reference.
    auto mixUpsOf = [&](int table, int factor) {
        return columns.of(records[1 + record.rows().size() + std::size_t(Mastery::factIndex(table, factor))], "mix_ups");
    };
    // Wrong boxes of later attempts count as well: 7 was picked at attempts 1 and 3, hence
    // "twice". Each product is that of the picked fact, 7 x 7 = 49, not of the one asked.
    EXPECT_EQ(mixUpsOf(7, 8), "7 \xC3\x97 7 = 49 (twice, one step off); 7 \xC3\x97 3 = 21 (once, farther off)");
    EXPECT_EQ(mixUpsOf(4, 0), "4 \xC3\x97 1 = 4 (once, one step off)");
    EXPECT_EQ(mixUpsOf(6, 6), "");
}
