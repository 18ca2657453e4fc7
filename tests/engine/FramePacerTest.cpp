#include "engine/core/FramePacer.h"

#include <gtest/gtest.h>

#include <vector>

using namespace engine;

struct PacingCase {
    const char* name;
    std::int64_t interval;
    std::vector<std::int64_t> frameEnds;      // when each frame's work ended
    std::vector<std::int64_t> expectedDelays; // the wait before the next frame
};

class FramePacerTest : public ::testing::TestWithParam<PacingCase> {};

TEST_P(FramePacerTest, WaitsForTheNextSlotOfTheGrid) {
    const PacingCase& c = GetParam();
    FramePacer pacer(c.interval);
    std::vector<std::int64_t> delays;
    for (std::int64_t end : c.frameEnds) delays.push_back(pacer.delayAfterFrame(end));
    EXPECT_EQ(delays, c.expectedDelays);
}

INSTANTIATE_TEST_SUITE_P(
    Pacing, FramePacerTest,
    ::testing::Values(
        // Quick frames of a still screen wait out the rest of each 1/60 s.
        PacingCase{"QuickFramesWaitOutTheirSlot", 16666, {0, 17000, 33500, 50000}, {16666, 16332, 16498, 16664}},
        // A sleep that ran long is made up by the next one: no drift below 60 fps.
        PacingCase{"OversleptIsMadeUp", 10000, {0, 12000, 20500, 30100}, {10000, 8000, 9500, 9900}},
        // A slow frame (a screen load) restarts the grid: no burst of frames after it.
        PacingCase{"AnOverrunRestartsTheGrid", 10000, {0, 45000, 46000, 57000}, {10000, 0, 9000, 8000}},
        // A frame exactly on its slot waits a whole interval for the next.
        PacingCase{"OnTheSlot", 10000, {100, 10100, 20100}, {10000, 10000, 10000}}),
    [](const ::testing::TestParamInfo<PacingCase>& info) { return std::string(info.param.name); });

TEST(FramePacer, IntervalsForVsyncAndWithout) {
    EXPECT_EQ(FramePacer::intervalFor(false, 144), 16666) << "no vsync: 60 fps whatever the display";
    EXPECT_EQ(FramePacer::intervalFor(true, 60), 15833) << "vsync: a little under the display's rate";
    EXPECT_EQ(FramePacer::intervalFor(true, 144), 6597);
    EXPECT_EQ(FramePacer::intervalFor(true, 0), 15833) << "an unknown rate counts as 60 Hz";
    EXPECT_EQ(FramePacer::intervalFor(true, 5), 31666) << "a nonsense rate is held to 30 Hz or more";
}
