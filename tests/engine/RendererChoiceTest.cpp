#include "engine/render/RendererChoice.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

using Way = RendererChoice::Way;

struct ChoiceCase {
    const char* label;
    RendererRequest request;
    // An empty string means no driver is named. It must not be null, as the test reads its first
    // character.
    const char* renderDriverEnv;
    // What the probe answers; nullopt: no OpenGL at all.
    std::optional<std::string> glRenderer;
    Way way;
    bool probed;     // the probe is asked only when the choice hangs on it
    bool worthALine; // software chosen because the OpenGL draws with the processor
};

// GoogleTest finds this overload by the argument's type and prints the label in its messages in
// place of the raw bytes.
void PrintTo(const ChoiceCase& c, std::ostream* out) { *out << c.label; }

class ChooseRenderer : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(ChooseRenderer, FollowsTheRequestThenTheEnvironmentThenTheOpenGL) {
    const ChoiceCase& c = GetParam();
    int probes = 0;
    const RendererChoice choice = chooseRenderer(c.request, c.renderDriverEnv, [&] {
        ++probes;
        return c.glRenderer;
    });
    EXPECT_EQ(choice.way, c.way);
    // Counting also catches a probe asked twice, not just one asked needlessly.
    EXPECT_EQ(probes, c.probed ? 1 : 0);
    EXPECT_EQ(choice.softwareGlAvoided(), c.worthALine);
    EXPECT_FALSE(choice.reason.empty());
    // The reason has to quote the name the choice was based on. For the empty name the search
    // succeeds trivially, at position 0.
    if (c.probed && c.glRenderer) {
        EXPECT_NE(choice.reason.find(*c.glRenderer), std::string::npos) << choice.reason;
    }
    // Under an explicit request the driver is overruled, so the reason need not mention it.
    if (*c.renderDriverEnv && c.request == RendererRequest::Auto) {
        EXPECT_NE(choice.reason.find(c.renderDriverEnv), std::string::npos) << choice.reason;
    }
}

const std::string kLlvmpipe = "llvmpipe (LLVM 15.0.6, 256 bits)";
const std::string kIntel = "Mesa Intel(R) UHD Graphics 620 (KBL GT2)";

// Software names are recognised in either case and anywhere in the text, as in zink's brackets. An
// empty name still means there is an OpenGL, so it goes to the Gpu way, while nullopt goes to
// Software but without being worth a line, since no OpenGL was avoided.
INSTANTIATE_TEST_SUITE_P(
    Engine, ChooseRenderer,
    ::testing::Values(
        ChoiceCase{"AutoOnLlvmpipe", RendererRequest::Auto, "", kLlvmpipe, Way::Software, true, true},
        ChoiceCase{"AutoOnSoftpipe", RendererRequest::Auto, "", "softpipe", Way::Software, true, true},
        ChoiceCase{"AutoOnSwrast", RendererRequest::Auto, "", "Software Rasterizer", Way::Software, true, true},
        ChoiceCase{"AutoOnSwrastByName", RendererRequest::Auto, "", "Mesa swrast", Way::Software, true, true},
        ChoiceCase{"AutoOnZinkOverLlvmpipe", RendererRequest::Auto, "", "zink (llvmpipe (LLVM 15.0.6, 256 bits))",
                   Way::Software, true, true},
        ChoiceCase{"AutoOnCapitalLetters", RendererRequest::Auto, "", "LLVMPIPE", Way::Software, true, true},
        ChoiceCase{"AutoOnWslWithoutGpu", RendererRequest::Auto, "", "D3D12 (Microsoft Basic Render Driver)",
                   Way::Software, true, true},
        ChoiceCase{"AutoWithoutOpenGL", RendererRequest::Auto, "", std::nullopt, Way::Software, true, false},
        ChoiceCase{"AutoOnAGraphicsCard", RendererRequest::Auto, "", kIntel, Way::Gpu, true, false},
        ChoiceCase{"AutoOnAVirtualMachinesHostCard", RendererRequest::Auto, "", "virgl (AMD Radeon RX 580)", Way::Gpu,
                   true, false},
        ChoiceCase{"AutoOnAnEmptyName", RendererRequest::Auto, "", "", Way::Gpu, true, false},
        ChoiceCase{"AutoFollowsASetRenderDriver", RendererRequest::Auto, "opengl", kLlvmpipe, Way::AsSdlRenderDriver,
                   false, false},
        ChoiceCase{"AutoFollowsASoftwareRenderDriver", RendererRequest::Auto, "software", kIntel,
                   Way::AsSdlRenderDriver, false, false},
        ChoiceCase{"SoftwareOnAGraphicsCard", RendererRequest::Software, "", kIntel, Way::Software, false, false},
        ChoiceCase{"SoftwareWinsOverTheRenderDriver", RendererRequest::Software, "opengl", kIntel, Way::Software, false,
                   false},
        ChoiceCase{"GpuOnLlvmpipe", RendererRequest::Gpu, "", kLlvmpipe, Way::Gpu, false, false},
        ChoiceCase{"GpuWinsOverTheRenderDriver", RendererRequest::Gpu, "software", kIntel, Way::Gpu, false, false}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(RendererRequest, IsNamedByItsThreeWordsOnly) {
    EXPECT_EQ(rendererRequestNamed("auto"), RendererRequest::Auto);
    EXPECT_EQ(rendererRequestNamed("software"), RendererRequest::Software);
    EXPECT_EQ(rendererRequestNamed("gpu"), RendererRequest::Gpu);
    // The match is exact: capitals, shortened words and a trailing space are all refused with
    // nullopt instead of falling back to Auto.
    for (const char* other : {"", "GPU", "Software", "soft", "opengl", "auto ", "hardware"})
        EXPECT_EQ(rendererRequestNamed(other), std::nullopt) << "'" << other << "'";
}

} // namespace
