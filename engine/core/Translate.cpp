#include "engine/core/Translate.h"

#include <libintl.h>
#include <locale.h>

namespace engine {

namespace {

// The player's language for messages and "C" for everything else; null
// until startTranslations, and then when that language is not installed.
locale_t messagesLocale = nullptr;

// Reads the digits of "%2$s" from after the "%"; 0 when it is not one.
std::size_t position(std::string_view format, std::size_t& at) {
    std::size_t i = at, n = 0;
    while (i < format.size() && format[i] >= '0' && format[i] <= '9' && n < 1000)
        n = n * 10 + std::size_t(format[i++] - '0');
    if (n == 0 || i + 1 >= format.size() || format[i] != '$' || format[i + 1] != 's') return 0;
    at = i + 2;
    return n;
}

} // namespace

void startTranslations(const char* localeDir) {
    bindtextdomain(kTextDomain, localeDir);
    // The renderer reads UTF-8, whatever character set the terminal uses;
    // left to itself gettext would recode for "C" and lose every accent.
    bind_textdomain_codeset(kTextDomain, "UTF-8");
    textdomain(kTextDomain);
    // A second start (the tests make several) reuses the locale object of the
    // first: newlocale takes it over, so none is left behind.
    if (const locale_t fresh = newlocale(LC_MESSAGES_MASK, "", messagesLocale)) messagesLocale = fresh;
}

const char* tr(const char* english) {
    if (!messagesLocale) return dgettext(kTextDomain, english);
    const locale_t before = uselocale(messagesLocale);
    const char* text = dgettext(kTextDomain, english);
    uselocale(before);
    return text;
}

std::string fillIn(std::string_view format, std::initializer_list<std::string_view> args) {
    std::string out;
    std::size_t next = 0;
    for (std::size_t i = 0; i < format.size();) {
        if (format[i] != '%' || i + 1 >= format.size()) {
            out += format[i++];
            continue;
        }
        std::size_t after = i + 1;
        std::size_t index = 0;
        if (format[after] == '%') {
            out += '%';
            i = after + 1;
            continue;
        }
        if (format[after] == 's') {
            index = ++next;
            after += 1;
        } else {
            index = position(format, after);
        }
        if (index == 0 || index > args.size()) {
            out += format[i++];
            continue;
        }
        out += *(args.begin() + (index - 1));
        i = after;
    }
    return out;
}

} // namespace engine
