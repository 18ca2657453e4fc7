#pragma once

#include <functional>
#include <string>

namespace game {

// How the parents' area saves a report of the child's record: the program
// sets `save` (it knows the user's folders and how to draw a picture), the
// game only asks. `save` answers in words for the grown-up: where the files
// went, or why they could not be saved. Lives for the run (engine.state<>).
struct ReportSaving {
    std::function<std::string()> save;
};

} // namespace game
