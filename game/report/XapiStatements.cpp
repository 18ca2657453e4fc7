/*
 * Writes the answer record as a JSON array by joining strings. write builds the actor once, since
 * it is the same for each row, and statement adds the row's own id, fact, result, attempt and
 * time. Text that needs quoting goes through jsonString, which checks the UTF-8 with sequenceAt
 * before escaping. Ids are hashed from the row's fields, so neither the player's name nor the
 * row's place in the record changes them.
 */
#include "game/report/XapiStatements.h"

#include "game/report/ReportText.h"
#include "game/report/Uuid.h"

#include <cstddef>
#include <cstdio>

namespace game {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD"; // U+FFFD

bool isContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// The length of the well-formed UTF-8 sequence at text[i] (Unicode's table
// 3-7: no overlong forms, no surrogates, nothing past U+10FFFF), 0 if none.
std::size_t sequenceAt(std::string_view text, std::size_t i) {
    // Past the end this reads as 0, which is no continuation byte, so a sequence cut short by the
    // end of the text fails the same checks as a broken one.
    const auto byte = [&](std::size_t k) { return i + k < text.size() ? (unsigned char)text[i + k] : 0u; };
    const unsigned char lead = byte(0);
    if (lead < 0x80) return 1;
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF; // the allowed range of the second byte
    // 0xC0 and 0xC1 are left out because they could only start overlong forms of ASCII.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // After 0xE0 a second byte below 0xA0 would be an overlong form; after 0xED one above 0x9F
        // would be a surrogate.
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        // After 0xF0 a second byte below 0x90 would be overlong; after 0xF4 one above 0x8F would
        // go past U+10FFFF.
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    if (byte(1) < low || byte(1) > high) return 0;
    for (std::size_t k = 2; k < length; ++k)
        if (!isContinuation(byte(k))) return 0;
    return length;
}

void appendEscaped(std::string& out, unsigned char c) {
    switch (c) {
    case '"': out += "\\\""; return;
    case '\\': out += "\\\\"; return;
    default: break;
    }
    if (c < 0x20) {
        char escaped[8];
        std::snprintf(escaped, sizeof escaped, "\\u%04X", unsigned(c));
        out += escaped;
        return;
    }
    out += char(c);
}

// Parsed once, at the first call. The result is used without a check, so the constant must stay a
// well-formed id.
const Uuid& statementNamespace() {
    static const Uuid kNamespace = *Uuid::parse(XapiStatements::kStatementNamespace);
    return kNamespace;
}

std::string statement(const engine::AnswerRow& row, const std::string& actor) {
    using S = XapiStatements;
    const std::string fact = std::to_string(row.table) + "x" + std::to_string(row.factor);
    std::string out = "{\"id\": " + S::jsonString(S::statementId(row)) + ", \"actor\": " + actor;
    out += ", \"verb\": {\"id\": \"http://adlnet.gov/expapi/verbs/answered\", \"display\": {\"en-US\": \"answered\"}}";
    out +=
        ", \"object\": {\"objectType\": \"Activity\", \"id\": " + S::jsonString(std::string(S::kFactIriPrefix) + fact);
    out += ", \"definition\": {\"name\": {\"en\": " + S::jsonString(ReportText::factName(row.table, row.factor));
    out += "}, \"type\": \"http://adlnet.gov/expapi/activities/cmi.interaction\", \"interactionType\": \"numeric\"}}";
    out += ", \"result\": {\"success\": ";
    out += row.right ? "true" : "false";
    // The response is the product of the fact picked: 7 picked for 7 × 8 is written as "49".
    // Widening before the multiplication keeps a large product from overflowing 32 bits.
    out += ", \"response\": " + S::jsonString(std::to_string(std::int64_t(row.table) * row.picked));
    // Only a first try's thinking time is measured, and no duration is negative.
    if (row.attempt == 1 && row.thinkMs >= 0) out += ", \"duration\": " + S::jsonString(S::duration(row.thinkMs));
    out += "}, \"context\": {\"extensions\": {" + S::jsonString(S::kAttemptExtension) + ": " +
           std::to_string(row.attempt) + "}}";
    out += ", \"timestamp\": " + S::jsonString(ReportText::utcTime(row.wallMs)) + "}";
    return out;
}

} // namespace

std::string XapiStatements::write(const engine::AnswerRecord& record, std::string_view playerName) {
    if (record.rows().empty()) return "[]\n";
    const std::string actor = "{\"objectType\": \"Agent\", \"account\": {\"homePage\": " + jsonString(kHomePage) +
                              ", \"name\": " + jsonString(playerName) + "}}";
    std::string out = "[\n";
    bool first = true;
    for (const engine::AnswerRow& row : record.rows()) {
        if (!first) out += ",\n";
        first = false;
        out += statement(row, actor);
    }
    out += "\n]\n";
    return out;
}

std::string XapiStatements::statementId(const engine::AnswerRow& row) {
    // The separators keep neighbouring numbers apart, as 1 then 23 would otherwise read like 12
    // then 3. The fields, their order and the separators must all stay as they are, or rows
    // already exported would get new ids.
    const std::string name = std::to_string(row.wallMs) + "/" + std::to_string(row.id) + "/" +
                             std::to_string(row.table) + "x" + std::to_string(row.factor) + "/" +
                             std::to_string(row.picked);
    return Uuid::nameBased(statementNamespace(), name).text();
}

std::string XapiStatements::jsonString(std::string_view text) {
    std::string out = "\"";
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = sequenceAt(text, i);
        // Only one byte is skipped, so the next is tried afresh: the bytes E2 28 become U+FFFD and
        // then "(".
        if (length == 0) {
            out += kReplacement;
            ++i;
        } else if (length == 1) {
            appendEscaped(out, (unsigned char)text[i++]);
        } else {
            out += text.substr(i, length);
            i += length;
        }
    }
    out += '"';
    return out;
}

std::string XapiStatements::duration(std::int32_t ms) {
    if (ms < 0) ms = 0;
    std::string out = "PT" + std::to_string(ms / 1000);
    // 65500 ms gives "PT65", then ".500" cut to ".5", then "S". The trimming stops before the
    // point because the remainder is not 0 and so has some other digit.
    if (ms % 1000 != 0) {
        char fraction[8];
        std::snprintf(fraction, sizeof fraction, ".%03d", int(ms % 1000));
        std::string digits = fraction;
        while (digits.back() == '0') digits.pop_back();
        out += digits;
    }
    return out + "S";
}

} // namespace game
