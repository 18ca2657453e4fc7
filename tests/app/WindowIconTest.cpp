// The window shows the game's own icon, the drawing that is also installed
// for the desktop's menus.
#include "engine/sdl/SdlWindow.h"
#include "game/art/SpriteLibrary.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

TEST(WindowIcon, TheGamesIconIsReadAndANonDrawingIsRefused) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    ASSERT_FALSE(game::SpriteLibrary::svg("appIcon").empty());
    engine::SdlWindow window("icon", 320, 180);
    EXPECT_TRUE(window.setIcon(game::SpriteLibrary::svg("appIcon"))) << SDL_GetError();
    EXPECT_FALSE(window.setIcon("not a drawing"));
    EXPECT_FALSE(window.setIcon(""));
}
