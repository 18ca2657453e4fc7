#pragma once

#include <map>
#include <sstream>
#include <stdexcept>
#include <string>

namespace testsupport {

// Stored values as the program prints them: `--dump-prefs` one per line, a
// commit line many after its prefix.
using KeyValues = std::map<std::string, long>;

// The prefix of the line `--log-commits` prints after each commit.
inline const std::string kCommittedPrefix = "multiplyjump: committed ";

// Adds the "KEY=VALUE" words of `text` to `into`, later words winning;
// throws on a word that is not such a pair. A commit line's words about the
// answer record ("answer=...", "answer-box=...", "answers=...",
// "answers-...=...") are no keys and are passed over.
inline void addPairs(const std::string& text, KeyValues& into) {
    std::istringstream words(text);
    for (std::string word; words >> word;) {
        if (word.starts_with("answer=") || word.starts_with("answer-") || word.starts_with("answers")) continue;
        const auto eq = word.find('=');
        if (eq == std::string::npos || eq == 0) throw std::runtime_error("not KEY=VALUE: " + word);
        into[word.substr(0, eq)] = std::stol(word.substr(eq + 1));
    }
}

inline KeyValues pairsOf(const std::string& text) {
    KeyValues pairs;
    addPairs(text, pairs);
    return pairs;
}

} // namespace testsupport
