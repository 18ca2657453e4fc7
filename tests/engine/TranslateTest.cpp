/*
 * Tests placeholder filling and the lookup of translated texts. The first test runs fillIn over a
 * table of formats. The second writes a real catalogue into a temporary folder, points the
 * environment at it and calls startTranslations, after which tr and trFormat must give the
 * catalogue's texts. The environment has to be set before startTranslations is called, and it is
 * restored when the block ends, so that a second call can show the English returning.
 */
#include "engine/core/Translate.h"

#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <locale.h>
#include <optional>
#include <string>
#include <utility>
#include <vector>

using engine::fillIn;
using engine::tr;
using engine::trFormat;

TEST(Translate, FillsInPlaceholdersWithoutReadingPastTheArguments) {
    const struct {
        const char* format;
        std::vector<std::string> args;
        const char* shown;
    } cases[] = {
        {"Total Questions: %s", {"14"}, "Total Questions: 14"},
        {"%s%%", {"81"}, "81%"},
        {"%s + %s = ?", {"34", "51"}, "34 + 51 = ?"},
        // A translation may put them in another order.
        {"%2$s = ? (%1$s)", {"34", "51"}, "51 = ? (34)"},
        {"%1$s, %1$s", {"7"}, "7, 7"},
        // Placeholders the arguments do not reach stay as they are written.
        {"%s and %s", {"one"}, "one and %s"},
        {"%3$s", {"a", "b"}, "%3$s"},
        {"%0$s", {"a"}, "%0$s"},
        {"%99999999999999999999$s", {"a"}, "%99999999999999999999$s"},
        // So do directives that are not placeholders, and a lone "%" at the end.
        {"%d%", {"1"}, "%d%"},
        {"%2$d", {"1", "2"}, "%2$d"},
        {"100%", {}, "100%"},
        {"", {"unused"}, ""},
        {"%s", {""}, ""},
    };
    for (const auto& c : cases) {
        std::vector<std::string_view> views(c.args.begin(), c.args.end());
        std::string shown;
        // A braced argument list has its length fixed where it is written, so each count needs its
        // own call. A row with more than two arguments would need a new case, as the default
        // passes just the first two.
        switch (views.size()) {
        case 0: shown = fillIn(c.format, {}); break;
        case 1: shown = fillIn(c.format, {views[0]}); break;
        default: shown = fillIn(c.format, {views[0], views[1]}); break;
        }
        EXPECT_EQ(shown, c.shown) << c.format;
    }
}

namespace {

// A GNU message catalogue (.mo) with the header and the given messages,
// sorted by id as the library's binary search needs.
void writeCatalogue(const std::string& path, std::vector<std::pair<std::string, std::string>> messages) {
    // The header is the entry with the empty id, so sorting puts it first. Its charset line tells
    // the library how the texts are encoded.
    messages.emplace_back("", "Content-Type: text/plain; charset=UTF-8\n");
    std::sort(messages.begin(), messages.end());
    const auto n = std::uint32_t(messages.size());
    // Seven words make the 28 bytes before the tables. Each table takes 8 bytes per message, and
    // the strings follow both. With three messages and the header, n is 4: ids start at 28, texts
    // at 60, strings at 92.
    std::vector<std::uint32_t> words = {0x950412de, 0, n, 28, 28 + 8 * n, 0, 28 + 16 * n};
    std::string strings;
    std::uint32_t at = 28 + 16 * n;
    std::vector<std::uint32_t> ids, texts;
    for (const auto& [id, text] : messages) {
        // An entry is a length without the closing zero, then an offset from the start of the
        // file. The offset must be taken before the string is appended.
        ids.insert(ids.end(), {std::uint32_t(id.size()), at + std::uint32_t(strings.size())});
        strings += id + '\0';
    }
    // Goes through the messages in the same order as above, because an id and its text are matched
    // by their index in the two tables.
    for (const auto& [id, text] : messages) {
        texts.insert(texts.end(), {std::uint32_t(text.size()), at + std::uint32_t(strings.size())});
        strings += text + '\0';
    }
    words.insert(words.end(), ids.begin(), ids.end());
    words.insert(words.end(), texts.begin(), texts.end());
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary);
    // The words go out in the machine's own byte order, which the library recognises from the
    // first word.
    out.write(reinterpret_cast<const char*>(words.data()), std::streamsize(words.size() * sizeof(std::uint32_t)));
    out << strings;
}

// Sets an environment variable for one test and puts it back after.
class ScopedEnv {
public:
    // Keeps the name as a bare pointer, so it must outlive this object; a string literal does.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        // Copied at once, since the setenv below may invalidate the pointer getenv returned.
        if (const char* was = std::getenv(name)) was_ = was;
        ::setenv(name, value, 1);
    }
    ~ScopedEnv() {
        // A variable that was not set is removed again, not left behind as an empty one.
        if (was_) ::setenv(name_, was_->c_str(), 1);
        else ::unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> was_;
};

} // namespace

TEST(Translate, ShowsThePlayersCatalogueAndLeavesTheRestOfTheProgramInC) {
    // The library ignores LANGUAGE while the message locale is plain "C", so the test needs some
    // other locale that is installed. The probe only asks whether it exists and changes nothing.
    if (locale_t probe = newlocale(LC_MESSAGES_MASK, "C.UTF-8", static_cast<locale_t>(nullptr))) {
        freelocale(probe);
    } else {
        GTEST_SKIP() << "skipped: this system has no C.UTF-8 locale to name a language under";
    }
    EXPECT_STREQ(tr("Paused"), "Paused") << "before any catalogue is bound";

    testsupport::TempFolder folder;
    // The library looks for language, then LC_MESSAGES, then the domain's name with .mo, below the
    // folder it is given.
    writeCatalogue(folder.file("xx/LC_MESSAGES/multiplyjump.mo"),
                   {{"Paused", "Pause \xE2\x80\x93 gr\xC3\xBC\xC3\x9F"}, {"Total Questions: %s", "%1$s Fragen"},
                    {"%s + %s = ?", "? = %2$s + %1$s"}});
    {
        // LC_ALL overrides the other locale variables, so the settings of the machine running the
        // test do not matter.
        const ScopedEnv all("LC_ALL", "C.UTF-8");
        const ScopedEnv language("LANGUAGE", "xx");
        engine::startTranslations(folder.path().c_str());

        // The translation's own UTF-8, even though the program's characters stay "C".
        EXPECT_EQ(std::string(tr("Paused")), "Pause \xE2\x80\x93 gr\xC3\xBC\xC3\x9F");
        EXPECT_EQ(trFormat("Total Questions: %s", "14"), "14 Fragen");
        EXPECT_EQ(trFormat("%s + %s = ?", "34", "51"), "? = 51 + 34");
        EXPECT_STREQ(tr("Resume"), "Resume") << "a text the catalogue lacks stays English";
        // A null second argument asks for the current locale without setting one.
        EXPECT_STREQ(std::setlocale(LC_ALL, nullptr), "C") << "numbers, the log and the libraries stay as they were";
    }
    // With the language gone from the environment, the English is back.
    engine::startTranslations(folder.path().c_str());
    EXPECT_STREQ(tr("Paused"), "Paused");
}
