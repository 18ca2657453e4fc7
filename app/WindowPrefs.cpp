/*
 * Copies window size and full-screen flag between the preferences store and a WindowState, both
 * ways accepting a size only when both sides are positive.
 */
#include "app/WindowPrefs.h"

#include "game/shared/StoredKeys.h"

namespace app {

namespace {

using game::StoredKeys;

void write(engine::PrefsStore& store, const char* key, std::int32_t value) {
    // A missing key is written even if its default reading equals the value, such as 0 for
    // windowed.
    if (!store.hasKey(key) || store.getInt(key) != value) store.setInt(key, value);
}

} // namespace

engine::WindowState WindowPrefs::load(const engine::PrefsStore& store) {
    engine::WindowState s;
    const std::int32_t w = store.getInt(StoredKeys::kWindowWidth);
    const std::int32_t h = store.getInt(StoredKeys::kWindowHeight);
    // A size needs both sides; half of one is an edit or a damaged file.
    if (w > 0 && h > 0) {
        s.width = w;
        s.height = h;
    }
    // Any number but 1, say 2, means windowed.
    s.fullscreen = store.getInt(StoredKeys::kWindowFullscreen) == 1;
    return s;
}

void WindowPrefs::save(engine::PrefsStore& store, const engine::WindowState& state) {
    // Otherwise the stored size stays, but the flag is still saved.
    if (state.width > 0 && state.height > 0) {
        write(store, StoredKeys::kWindowWidth, state.width);
        write(store, StoredKeys::kWindowHeight, state.height);
    }
    write(store, StoredKeys::kWindowFullscreen, state.fullscreen ? 1 : 0);
}

} // namespace app
