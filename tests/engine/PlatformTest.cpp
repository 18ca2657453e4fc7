/*
 * Feeds platformNamed a table of names and compares each answer: the exact spellings "Android" and
 * "iOS" get their own value, while desktop names, lowercase "android" and the empty string give
 * Other.
 */
#include "engine/core/Platform.h"

#include <gtest/gtest.h>

TEST(Platform, NamesFromSdlMapToTheThreeSystemsTheGameTellsApart) {
    struct Case {
        const char* name;
        engine::PlatformName platform;
    };
    for (const Case& c : {Case{"Android", engine::PlatformName::Android}, Case{"iOS", engine::PlatformName::IPhone},
                          Case{"Linux", engine::PlatformName::Other}, Case{"Mac OS X", engine::PlatformName::Other},
                          Case{"android", engine::PlatformName::Other}, Case{"", engine::PlatformName::Other}})
        EXPECT_EQ(engine::platformNamed(c.name), c.platform) << c.name;
}
