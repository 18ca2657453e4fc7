#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

// Every text a player reads is looked up here, in the "multiplyjump" message
// catalogue of GNU gettext (glibc's libintl), with its English words as the
// message id: where no catalogue for the player's language is installed, the
// English comes back unchanged. It lives in the engine because the engine
// draws a few texts of its own (the advert badge, the store's notices).
//
// Named functions rather than gettext's customary _() macro: a global name
// that starts with an underscore is the compiler's, and a macro would reach
// into every header. scripts/make-pot.sh extracts the texts by these names.
namespace engine {

inline constexpr const char* kTextDomain = "multiplyjump";

// Looks the texts up in localeDir/LANG/LC_MESSAGES/multiplyjump.mo for the
// player's language (LANGUAGE, LC_ALL, LC_MESSAGES, LANG). Only the lookups
// see that language: the program's own locale stays "C", so numbers, error
// texts in the log and every library behave as they did. Call once, before
// any other thread starts.
void startTranslations(const char* localeDir);

// The text in the player's language; the English when there is none.
const char* tr(const char* english);

// Marks a text for the catalogue where it is kept apart from the place that
// shows it (a table of captions); that place passes it through tr().
constexpr const char* trLater(const char* english) { return english; }

// englishFormat in the player's language, its placeholders filled in: "%s"
// takes the next of args, "%2$s" the second (so a translation can reorder
// them), "%%" is a "%". Anything else, or a placeholder past the end of
// args, stays as it is written rather than reading what is not there.
std::string fillIn(std::string_view format, std::initializer_list<std::string_view> args);

template <class... Args>
std::string trFormat(const char* englishFormat, const Args&... args) {
    return fillIn(tr(englishFormat), {std::string_view(args)...});
}

} // namespace engine
