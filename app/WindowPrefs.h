#pragma once

#include "engine/prefs/PrefsStore.h"
#include "engine/sdl/SdlWindow.h"

namespace app {

// The window's remembered size and full-screen state in the preferences
// store, under the window's own keys (see game::StoredKeys). Nothing is
// written until the user changes the window, so a first start on a small
// display does not pin the window to that display's size.
class WindowPrefs {
public:
    // Missing or impossible values read as "no size" (zero), so the window
    // picks one for the display.
    static engine::WindowState load(const engine::PrefsStore& store);
    // Writes only the keys whose stored value differs: each write is a disk flush.
    static void save(engine::PrefsStore& store, const engine::WindowState& state);
};

} // namespace app
