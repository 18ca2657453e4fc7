#include "engine/physics/QuietStepClock.h"

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <cmath>
#include <ctime>
#include <sys/time.h>
#include <thread>

using engine::QuietStepClock;

namespace {

double realNow() {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

double wallNow() {
    timeval tv{};
    gettimeofday(&tv, nullptr);
    return double(tv.tv_sec) + double(tv.tv_usec) * 1e-6;
}

// A heap of boxes: enough islands that a step takes measurable time.
float stepAndReadProfile() {
    b2World world(b2Vec2(0, -10));
    b2BodyDef groundDef;
    b2Body* ground = world.CreateBody(&groundDef);
    b2PolygonShape floor;
    floor.SetAsBox(100, 0.5f);
    ground->CreateFixture(&floor, 0);
    b2PolygonShape box;
    box.SetAsBox(0.2f, 0.2f);
    for (int i = 0; i < 400; ++i) {
        b2BodyDef def;
        def.type = b2_dynamicBody;
        def.position.Set(float(i % 200) - 100, 1 + float(i / 200));
        world.CreateBody(&def)->CreateFixture(&box, 1);
    }
    float total = 0;
    for (int i = 0; i < 20; ++i) {
        world.Step(1.f / 60, 8, 3);
        total += world.GetProfile().step + world.GetProfile().solve;
    }
    return total;
}

} // namespace

TEST(QuietStepClock, TheWallClockIsRealOutsideTheHold) {
    EXPECT_NEAR(wallNow(), realNow(), 1.0);
    struct timezone zone{99, 99};
    timeval tv{};
    EXPECT_EQ(gettimeofday(&tv, &zone), 0);
    EXPECT_EQ(zone.tz_minuteswest, 0) << "the obsolete zone is zeroed, as the C library does";
    EXPECT_EQ(zone.tz_dsttime, 0);
    EXPECT_FALSE(QuietStepClock::held());
}

#if defined(__linux__) && defined(__GLIBC__)
// What the hold is for: Box2D's own timers, read inside its step, see a clock
// that stands still, so its profile is all zeros, while other threads and
// the time after the hold see the real clock.
TEST(QuietStepClock, Box2DsTimersStandStillWhileHeldAndOnlyOnThatThread) {
    ASSERT_GT(stepAndReadProfile(), 0.f) << "unheld, Box2D times its steps";
    double otherThread = 0;
    {
        const QuietStepClock quiet;
        EXPECT_TRUE(QuietStepClock::held());
        EXPECT_EQ(stepAndReadProfile(), 0.f);
        EXPECT_EQ(wallNow(), 0.0);
        std::thread([&otherThread] { otherThread = wallNow(); }).join();
        {
            const QuietStepClock nested;
        }
        EXPECT_TRUE(QuietStepClock::held()) << "an inner hold ending leaves the outer one";
    }
    EXPECT_NEAR(otherThread, realNow(), 1.0);
    EXPECT_FALSE(QuietStepClock::held());
    EXPECT_NEAR(wallNow(), realNow(), 1.0);
}
#endif
