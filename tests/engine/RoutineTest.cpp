/*
 * Checks on which engine frame a waiting coroutine resumes and when its frame is freed. A test
 * starts a Routine on a GameObject, steps the Engine by hand, then compares what the coroutine
 * wrote through its reference parameters with the expected frame numbers or counts. The first step
 * runs inside startRoutine, before any stepping; the rest runs inside later frames. A routine ends
 * by finishing or by losing its object, and both ways must bring the engine's count of running
 * routines back to zero.
 */
#include "EngineTestSupport.h"

#include <gtest/gtest.h>

using namespace engine;
using namespace testsupport;

namespace {

struct Host : Component {};

} // namespace

struct WaitCase {
    const char* name;
    int fps;
    float seconds;
    // The wait rounds up to whole frames: 0.07 s at 30 fps is 2.1 frames, so the routine resumes
    // in frame 3.
    std::uint64_t resumesAtFrame; // started before frame 1
};

class RoutineWaits : public ::testing::TestWithParam<WaitCase> {};

TEST_P(RoutineWaits, ResumeOnTheFirstFrameWithEnoughTime) {
    const WaitCase& c = GetParam();
    Engine e;
    e.setClock(std::make_unique<SimulatedClock>(c.fps));
    GameObject& host = e.createObject();
    std::uint64_t resumed = 0;
    host.startRoutine(waitThenMark(c.seconds, resumed, e));
    EXPECT_EQ(host.runningRoutines(), 1u);
    // Must go beyond the longest wait in the table, 300 frames, or the counts below would not have
    // reached zero.
    runFrames(e, 400);
    EXPECT_EQ(resumed, c.resumesAtFrame) << c.name;
    EXPECT_EQ(host.runningRoutines(), 0u);
    EXPECT_EQ(e.runningRoutines(), 0u) << "its frame is freed";
}

INSTANTIATE_TEST_SUITE_P(Engine, RoutineWaits,
                         ::testing::Values(WaitCase{"HalfSecondAt60", 60, 0.5f, 30},
                                           WaitCase{"HalfSecondAt30", 30, 0.5f, 15},
                                           // 0.03 s is 1.8 frames at 60 fps: the second frame.
                                           WaitCase{"ThirtyMillisAt60", 60, 0.03f, 2},
                                           WaitCase{"ZeroWaitsOneFrame", 60, 0.f, 1},
                                           WaitCase{"FiveSecondsAt60", 60, 5.f, 300},
                                           WaitCase{"SevenHundredthsAt30", 30, 0.07f, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Routine, FirstStepRunsAtOnceAndNextFrameResumesOncePerFrame) {
    Engine e;
    GameObject& host = e.createObject();
    std::vector<std::uint64_t> steps;
    // The lambda takes parameters and captures nothing, because the lambda object dies at the end
    // of this statement while the coroutine lives on. Parameters are kept in the coroutine's
    // frame; captures would dangle after the first co_await.
    host.startRoutine([](std::vector<std::uint64_t>& out, Engine& eng) -> Routine {
        for (int i = 0; i < 3; ++i) {
            out.push_back(eng.frameIndex());
            co_await nextFrame();
        }
    }(steps, e));
    EXPECT_EQ(steps, (std::vector<std::uint64_t>{0}));
    runFrames(e, 5);
    // The third step waits once more, so the routine ends in frame 3 and frames 4 and 5 add
    // nothing.
    EXPECT_EQ(steps, (std::vector<std::uint64_t>{0, 1, 2}));
}

TEST(Routine, StartedDuringAFrameDoesNotResumeInThatSameFrame) {
    Engine e;
    std::vector<std::uint64_t> resumed;
    struct Starter : Component {
        std::vector<std::uint64_t>* out;
        bool done = false;
        void onFrame() override {
            if (done) return;
            done = true;
            gameObject().startRoutine([](std::vector<std::uint64_t>& o, Engine& eng) -> Routine {
                co_await nextFrame();
                o.push_back(eng.frameIndex());
            }(*out, engine()));
        }
    };
    e.createObject().addComponent<Starter>().out = &resumed;
    runFrames(e, 3);
    // onFrame starts the routine in frame 1, so its nextFrame means frame 2, not the rest of frame
    // 1.
    EXPECT_EQ(resumed, (std::vector<std::uint64_t>{2}));
}

TEST(Routine, EndsWithItsObjectWhileWaiting) {
    Engine e;
    GameObject& host = e.createObject();
    bool resumed = false;
    bool destroyedLocal = false;
    struct Flag {
        bool* f;
        ~Flag() { *f = true; }
    };
    host.startRoutine([](bool& r, bool& d) -> Routine {
        // Lives in the coroutine's frame, so its destructor reports when that frame is destroyed,
        // even though the code after the wait never runs.
        Flag local{&d};
        co_await wait(1.f);
        r = true;
    }(resumed, destroyedLocal));
    runFrames(e, 10);
    e.destroy(host);
    e.runFrame();
    EXPECT_TRUE(destroyedLocal) << "the routine's frame is freed with its object";
    // Long enough to pass the moment when the one-second wait would have ended.
    runFrames(e, 120);
    EXPECT_FALSE(resumed);
    EXPECT_EQ(e.runningRoutines(), 0u);
}

TEST(Routine, ThousandWaitingRoutinesResumeTogether) {
    Engine e;
    int resumed = 0;
    std::vector<GameObject*> hosts;
    for (int i = 0; i < 1000; ++i) {
        GameObject& h = e.createObject();
        h.startRoutine([](int& n) -> Routine {
            co_await wait(0.5f);
            ++n;
        }(resumed));
    }
    // Half a second is 30 frames at the default step, so 29 frames leave all of them waiting and
    // the next wakes the whole thousand.
    runFrames(e, 29);
    EXPECT_EQ(resumed, 0);
    e.runFrame();
    EXPECT_EQ(resumed, 1000);
}
