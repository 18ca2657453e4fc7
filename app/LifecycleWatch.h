#pragma once

#include <SDL.h>

namespace engine {
class Engine;
class SqlitePrefs;
} // namespace engine

namespace app {

// A phone's lifecycle, acted on as SDL sends it: a phone may end an app in
// the background without another word, and on Android the work must be done
// before SDL's callback returns, which an event watch does (a queued event
// would only be read once the app runs again, too late). Going to the
// background and being ended close the store (suspend); coming back opens
// it again (resume); being ended also asks the program to quit.
//
// The watch runs on whichever thread sends the event: the main thread for
// every event of a desktop, and for SDL_PushEvent.
class LifecycleWatch {
public:
    // The store may be null (progress kept in memory): then only the quit
    // is acted on. Both must outlive the watch.
    LifecycleWatch(engine::Engine& engine, engine::SqlitePrefs* store);
    ~LifecycleWatch();
    LifecycleWatch(const LifecycleWatch&) = delete;
    LifecycleWatch& operator=(const LifecycleWatch&) = delete;

private:
    static int onEvent(void* self, SDL_Event* event);

    engine::Engine& engine_;
    engine::SqlitePrefs* store_;
    // Only a store this watch closed is opened again.
    bool closedByUs_ = false;
};

} // namespace app
