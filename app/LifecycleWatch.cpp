/*
 * Ties an SDL event callback to the lifetime of one object, which travels along as the callback's
 * user data. Removal has to name the same function and pointer as registration.
 */
#include "app/LifecycleWatch.h"

#include "engine/core/Engine.h"
#include "engine/prefs/SqlitePrefs.h"

namespace app {

LifecycleWatch::LifecycleWatch(engine::Engine& engine, engine::SqlitePrefs* store) : engine_(engine), store_(store) {
    SDL_AddEventWatch(&LifecycleWatch::onEvent, this);
}

LifecycleWatch::~LifecycleWatch() { SDL_DelEventWatch(&LifecycleWatch::onEvent, this); }

int LifecycleWatch::onEvent(void* self, SDL_Event* event) {
    auto& watch = *static_cast<LifecycleWatch*>(self);
    switch (event->type) {
    case SDL_APP_WILLENTERBACKGROUND:
    case SDL_APP_TERMINATING:
        // When termination follows a move to the background, the store is already suspended and is
        // left alone, but the quit is still requested.
        if (watch.store_ && !watch.store_->suspended()) {
            watch.store_->suspend();
            watch.closedByUs_ = true;
        }
        if (event->type == SDL_APP_TERMINATING) watch.engine_.requestQuit();
        break;
    case SDL_APP_DIDENTERFOREGROUND:
        // A failed resume leaves the flag set, so the next return to the foreground tries again.
        if (watch.store_ && watch.closedByUs_ && watch.store_->resume()) watch.closedByUs_ = false;
        break;
    default:
        break;
    }
    // An event watch's answer is ignored; the event goes on to the queue.
    return 1;
}

} // namespace app
