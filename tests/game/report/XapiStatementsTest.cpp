// The xAPI statements a learning record store is sent, read back with
// SQLite's own JSON functions.
#include "game/report/XapiStatements.h"
#include "tests/game/report/UtcTimes.h"
#include "tests/support/AnswerRows.h"

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

using engine::AnswerRecord;
using engine::AnswerRow;
using game::XapiStatements;
using testsupport::unixMsOf;

namespace {

using Value = std::optional<std::string>; // nothing for SQL NULL
using Rows = std::vector<std::vector<Value>>;

// An in-memory database only for its JSON functions.
class JsonReader {
public:
    JsonReader() { EXPECT_EQ(sqlite3_open(":memory:", &db_), SQLITE_OK); }
    ~JsonReader() { sqlite3_close(db_); }
    JsonReader(const JsonReader&) = delete;
    JsonReader& operator=(const JsonReader&) = delete;

    // The rows of `sql`, with the JSON text bound to ?1.
    Rows query(const char* sql, const std::string& json) const {
        Rows out;
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db_, sql, -1, &stmt, nullptr) != SQLITE_OK) {
            ADD_FAILURE() << sqlite3_errmsg(db_) << " in " << sql;
            return out;
        }
        sqlite3_bind_text(stmt, 1, json.data(), int(json.size()), SQLITE_TRANSIENT);
        int step = SQLITE_ROW;
        while ((step = sqlite3_step(stmt)) == SQLITE_ROW) {
            std::vector<Value>& row = out.emplace_back();
            for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
                row.push_back(text ? Value(std::string(text, std::size_t(sqlite3_column_bytes(stmt, i)))) : Value());
            }
        }
        EXPECT_EQ(step, SQLITE_DONE) << sqlite3_errmsg(db_);
        sqlite3_finalize(stmt);
        return out;
    }
    Value one(const char* sql, const std::string& json) const {
        const Rows rows = query(sql, json);
        return rows.size() == 1 && rows[0].size() == 1 ? rows[0][0] : Value("(not one value)");
    }

private:
    sqlite3* db_ = nullptr;
};

constexpr std::int64_t kNow = 1'800'000'000'000;

AnswerRow rowOf(std::int32_t table, std::int32_t factor, std::int32_t picked, std::int32_t attempt,
                std::int32_t thinkMs, std::int64_t wallMs) {
    return testsupport::answerRow(table, factor, picked, attempt, thinkMs, wallMs);
}

// A wrong first try and the right box after it, first tries that took no
// time, a whole number of seconds and more than a minute, and two answers in
// the same millisecond at the same box.
AnswerRecord sampleRecord() {
    AnswerRecord record;
    record.add(rowOf(7, 8, 7, 1, 1200, kNow - 9000));
    record.add(rowOf(7, 8, 8, 2, 0, kNow - 7123));
    record.add(rowOf(3, 4, 4, 1, 0, kNow - 5000));
    record.add(rowOf(12, 0, 0, 1, 36, kNow - 4000));
    record.add(rowOf(6, 6, 6, 1, 65'500, kNow - 3000));
    record.add(rowOf(6, 6, 6, 1, 2000, kNow - 3000));
    record.add(rowOf(9, 9, 3, 1, 999, kNow - 1));
    return record;
}

// "PT1.2S" back to milliseconds; -1 for anything else.
std::int64_t msOfDuration(const std::string& text) {
    static const std::regex kSeconds("PT([0-9]+)(\\.([0-9]{1,3}))?S");
    std::smatch m;
    if (!std::regex_match(text, m, kSeconds)) return -1;
    std::string fraction = m[3].str();
    fraction.resize(3, '0');
    return std::stoll(m[1].str()) * 1000 + std::stoll(fraction);
}

constexpr const char* kStatementSql = R"(
    SELECT json_extract(s.value, '$.id'),
           (SELECT group_concat(key, ',') FROM json_each(s.value)),
           json_extract(s.value, '$.actor.objectType'),
           json_extract(s.value, '$.actor.account.homePage'),
           json_extract(s.value, '$.actor.account.name'),
           json_extract(s.value, '$.verb.id'),
           json_extract(s.value, '$.verb.display."en-US"'),
           json_extract(s.value, '$.object.objectType'),
           json_extract(s.value, '$.object.id'),
           json_extract(s.value, '$.object.definition.name.en'),
           json_extract(s.value, '$.object.definition.type'),
           json_extract(s.value, '$.object.definition.interactionType'),
           json_type(s.value, '$.result.success'),
           json_extract(s.value, '$.result.response'),
           json_extract(s.value, '$.result.duration'),
           json_type(s.value, '$.context.extensions."https://multiplyjump.example/xapi/attempt"'),
           json_extract(s.value, '$.context.extensions."https://multiplyjump.example/xapi/attempt"'),
           json_extract(s.value, '$.timestamp')
    FROM json_each(?1) AS s ORDER BY s.key)";

std::vector<std::string> idsOf(const JsonReader& json, const std::string& statements) {
    std::vector<std::string> ids;
    for (const auto& row : json.query("SELECT json_extract(value, '$.id') FROM json_each(?1) ORDER BY key", statements))
        ids.push_back(row[0].value_or(""));
    return ids;
}

} // namespace

TEST(XapiStatementsTest, OneStatementPerAnswerOldestFirst) {
    const AnswerRecord record = sampleRecord();
    const std::string statements = XapiStatements::write(record, "Sam");
    const JsonReader json;
    ASSERT_EQ(json.one("SELECT json_valid(?1)", statements), "1") << statements;
    EXPECT_EQ(json.one("SELECT json_type(?1)", statements), "array");
    const Rows read = json.query(kStatementSql, statements);
    ASSERT_EQ(read.size(), record.rows().size());
    for (std::size_t i = 0; i < read.size(); ++i) {
        const AnswerRow& row = record.rows()[i];
        const std::vector<Value>& s = read[i];
        const std::string fact = std::to_string(row.table) + "x" + std::to_string(row.factor);
        SCOPED_TRACE("statement " + std::to_string(i) + " of " + fact);
        EXPECT_EQ(s[1], "id,actor,verb,object,result,context,timestamp");
        EXPECT_EQ(s[2], "Agent");
        EXPECT_EQ(s[3], "https://multiplyjump.example/");
        EXPECT_EQ(s[4], "Sam");
        EXPECT_EQ(s[5], "http://adlnet.gov/expapi/verbs/answered");
        EXPECT_EQ(s[6], "answered");
        EXPECT_EQ(s[7], "Activity");
        EXPECT_EQ(s[8], "https://multiplyjump.example/xapi/facts/" + fact);
        EXPECT_EQ(s[9], std::to_string(row.table) + " \xC3\x97 " + std::to_string(row.factor));
        EXPECT_EQ(s[10], "http://adlnet.gov/expapi/activities/cmi.interaction");
        EXPECT_EQ(s[11], "numeric");
        EXPECT_EQ(s[12], row.right ? "true" : "false");
        // The number in the butted box, not the factor that gave it.
        EXPECT_EQ(s[13], std::to_string(row.table * row.picked));
        // Only a first try's thinking time was measured.
        if (row.attempt == 1) {
            ASSERT_TRUE(s[14]);
            EXPECT_EQ(msOfDuration(*s[14]), row.thinkMs) << *s[14];
        } else {
            EXPECT_FALSE(s[14]) << *s[14];
        }
        EXPECT_EQ(s[15], "integer");
        EXPECT_EQ(s[16], std::to_string(row.attempt));
        ASSERT_TRUE(s[17]);
        EXPECT_EQ(unixMsOf(*s[17]), row.wallMs);
    }
}

// Sent twice, an answer has the same id, so the store keeps it once; two
// answers never share one, not even in the same millisecond.
TEST(XapiStatementsTest, IdsAreUniqueAndTheSameInEveryExport) {
    const AnswerRecord record = sampleRecord();
    const JsonReader json;
    const std::vector<std::string> ids = idsOf(json, XapiStatements::write(record));
    ASSERT_EQ(ids.size(), record.rows().size());
    EXPECT_EQ(std::set<std::string>(ids.begin(), ids.end()).size(), ids.size());
    EXPECT_EQ(idsOf(json, XapiStatements::write(record, "someone else")), ids);
    const std::regex kVersionFive("[0-9a-f]{8}-[0-9a-f]{4}-5[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
    for (const std::string& id : ids) EXPECT_TRUE(std::regex_match(id, kVersionFive)) << id;
    // uuid5(the game's namespace, "1799999991000/1/7x8/7"), worked out apart.
    EXPECT_EQ(ids[0], "19f0938b-e82b-531f-a151-11802371867d");
}

TEST(XapiStatementsTest, AnEmptyRecordIsAnEmptyArray) {
    const std::string statements = XapiStatements::write(AnswerRecord{});
    EXPECT_EQ(statements, "[]\n");
    const JsonReader json;
    EXPECT_EQ(json.one("SELECT json_valid(?1) AND json_array_length(?1) = 0", statements), "1");
}

// The player's name is the one text that does not come from the game.
TEST(XapiStatementsTest, ANameReadsBackWhateverItHolds) {
    struct Name {
        std::string given;
        std::string readBack;
    };
    const std::vector<Name> names = {
        {"Ann \"the\" \\ Bold", "Ann \"the\" \\ Bold"},
        {"tab\tnew\nline\r\x01\x1F\x7F end", "tab\tnew\nline\r\x01\x1F\x7F end"},
        {"Zo\xC3\xAB \xE2\x9C\x93 \xF0\x9F\x90\xB8", "Zo\xC3\xAB \xE2\x9C\x93 \xF0\x9F\x90\xB8"},
        {"", ""},
        // Bytes that are no UTF-8 (a stray byte, an overlong slash, a
        // surrogate, a cut-off sequence) become U+FFFD, one each.
        {"a\xFF"
         "b",
         "a\xEF\xBF\xBD"
         "b"},
        {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"x\xE2\x9C", "x\xEF\xBF\xBD\xEF\xBF\xBD"},
    };
    AnswerRecord record;
    record.add(rowOf(7, 8, 8, 1, 1000, kNow));
    const JsonReader json;
    for (const Name& name : names) {
        const std::string statements = XapiStatements::write(record, name.given);
        SCOPED_TRACE(statements);
        ASSERT_EQ(json.one("SELECT json_valid(?1)", statements), "1");
        // No raw control character: every one is written as \u00XX.
        for (char c : statements) EXPECT_TRUE(c == '\n' || (unsigned char)c >= 0x20) << int(c);
        const Rows rows = json.query("SELECT json_extract(?1, '$[0].actor.account.name')", statements);
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0][0], name.readBack);
    }
    // SQLite reads a string only up to a \u0000, so these are looked for as written.
    for (const auto& [given, written] : std::vector<std::pair<std::string, std::string>>{
             {std::string(1, '\0'), "\\u0000"}, {"\x01", "\\u0001"}, {"\x1F", "\\u001F"}, {"\n", "\\u000A"}})
        EXPECT_NE(XapiStatements::write(record, given).find("\"name\": \"" + written + "\""), std::string::npos)
            << written;
}

TEST(XapiStatementsTest, DurationsInSeconds) {
    const std::vector<std::pair<std::int32_t, std::string>> durations = {
        {0, "PT0S"},         {36, "PT0.036S"},  {1200, "PT1.2S"},       {2000, "PT2S"},
        {65'500, "PT65.5S"}, {999, "PT0.999S"}, {100'010, "PT100.01S"}, {-5, "PT0S"},
    };
    for (const auto& [ms, text] : durations) EXPECT_EQ(XapiStatements::duration(ms), text) << ms;
}
