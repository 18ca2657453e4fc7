#include "game/report/ReportCsv.h"

#include "game/quiz/MixUps.h"
#include "game/report/ReportText.h"

#include <cstddef>
#include <initializer_list>

namespace game {

namespace {

constexpr std::size_t kColumns = 20;
// Excel and LibreOffice take a file without a byte-order mark for the
// system's old code page and show "×" as two odd letters; with it they read UTF-8.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kLineEnd = "\r\n";

// The columns, in the header's order.
enum Column : std::size_t {
    kKind,
    kFact,
    kTable,
    kFactor,
    kId,
    kWallTime,
    kGameMs,
    kPicked,
    kRight,
    kAttempt,
    kRawMs,
    kThinkMs,
    kQuestions,
    kRightFirst,
    kBestThinkMs,
    kTypicalThinkMs,
    kLevel,
    kLastAsked,
    kStep,
    kMixUps,
};
static_assert(kMixUps + 1 == kColumns);

using Row = std::array<std::string, kColumns>;

// In the file's own words, as its level words are: a spreadsheet's columns
// should not change with the language the game is shown in.
std::string stepWords(MixUpKind kind) { return kind == MixUpKind::NeighbourStep ? "one step off" : "farther off"; }

// -1 is the record's "none"; a spreadsheet reads an empty cell as that.
std::string msOrEmpty(std::int64_t ms) { return ms < 0 ? std::string() : std::to_string(ms); }

void append(std::string& out, const Row& row) {
    for (std::size_t i = 0; i < row.size(); ++i) {
        if (i > 0) out += ',';
        out += ReportCsv::field(row[i]);
    }
    out += kLineEnd;
}

// The columns every line fills: what it is and which fact.
Row rowFor(std::string_view kind, std::int32_t table, std::int32_t factor) {
    Row row;
    row[kKind] = kind;
    row[kFact] = ReportText::factName(table, factor);
    row[kTable] = std::to_string(table);
    row[kFactor] = std::to_string(factor);
    return row;
}

Row answerRow(const engine::AnswerRow& answer) {
    Row row = rowFor("answer", answer.table, answer.factor);
    row[kId] = std::to_string(answer.id);
    row[kWallTime] = ReportText::utcTime(answer.wallMs);
    row[kGameMs] = std::to_string(answer.gameMs);
    row[kPicked] = std::to_string(answer.picked);
    row[kRight] = answer.right ? "yes" : "no";
    row[kAttempt] = std::to_string(answer.attempt);
    row[kRawMs] = std::to_string(answer.rawMs);
    // Only a first try's thinking time is measured; a later one's 0 is no time.
    if (answer.attempt == 1) row[kThinkMs] = std::to_string(answer.thinkMs);
    if (!answer.right && answer.picked != answer.factor)
        row[kStep] = stepWords(MixUps::kindOf(answer.factor, answer.picked));
    return row;
}

// "7 × 7 = 49 (3 times, one step off); 7 × 6 = 42 (once, farther off)".
std::string mixUpWords(const std::vector<MixUp>& mixUps) {
    std::string words;
    for (const MixUp& m : mixUps) {
        if (!words.empty()) words += "; ";
        const std::string times = m.count == 1 ? "once" : m.count == 2 ? "twice" : std::to_string(m.count) + " times";
        words += ReportText::factName(m.table, m.picked) + " = " + std::to_string(m.table * m.picked) + " (" + times +
                 ", " + stepWords(m.kind) + ")";
    }
    return words;
}

Row factRow(const FactSummary& fact, const engine::AnswerRecord& record) {
    Row row = rowFor("fact", fact.table, fact.factor);
    row[kQuestions] = std::to_string(fact.questions);
    row[kRightFirst] = std::to_string(fact.rightFirst);
    row[kBestThinkMs] = msOrEmpty(fact.bestThinkMs);
    row[kTypicalThinkMs] = msOrEmpty(fact.typicalThinkMs);
    row[kLevel] = ReportCsv::levelWord(fact.level);
    if (fact.lastAskedMs != 0) row[kLastAsked] = ReportText::utcTime(fact.lastAskedMs);
    row[kMixUps] = mixUpWords(MixUps::ofFact(record, fact.table, fact.factor));
    return row;
}

bool startsFormula(std::string_view text) {
    if (text.empty()) return false;
    for (char c : {'=', '+', '-', '@', '\t', '\r'})
        if (text.front() == c) return true;
    return false;
}

} // namespace

std::string ReportCsv::write(const engine::AnswerRecord& record,
                             const std::array<FactSummary, Mastery::kFacts>& facts) {
    std::string out;
    out.reserve(128 * (record.rows().size() + facts.size() + 1));
    out += kByteOrderMark;
    out += kHeader;
    out += kLineEnd;
    for (const engine::AnswerRow& answer : record.rows()) append(out, answerRow(answer));
    for (const FactSummary& fact : facts) append(out, factRow(fact, record));
    return out;
}

std::string ReportCsv::field(std::string_view text) {
    std::string plain;
    // Spreadsheets run a cell that starts so as a formula, even from CSV;
    // the quote mark makes it text (OWASP's advice for CSV injection).
    if (startsFormula(text)) plain += '\'';
    plain += text;
    if (plain.find_first_of(",\"\r\n") == std::string::npos) return plain;
    std::string quoted = "\"";
    for (char c : plain) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    quoted += '"';
    return quoted;
}

std::string_view ReportCsv::levelWord(FactLevel level) {
    switch (level) {
    case FactLevel::NotSeen: return "not asked yet";
    case FactLevel::Learning: return "learning";
    case FactLevel::RightButSlow: return "right but slow";
    case FactLevel::Fluent: return "fluent";
    case FactLevel::Fading: return "fading";
    }
    return "";
}

} // namespace game
