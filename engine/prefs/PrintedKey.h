#pragma once

#include <string>
#include <string_view>

namespace engine {

// A stored key as a line of text shows it: a backslash as \\, a line break
// as \n, a carriage return as \r, a tab as \t and any other control
// character as \xHH (lower-case hex). One key is then always one line, and
// no two keys print alike.
std::string printedKey(std::string_view key);

} // namespace engine
