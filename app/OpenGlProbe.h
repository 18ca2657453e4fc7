#pragma once

#include "app/CommandLine.h"

#include <chrono>
#include <memory>
#include <optional>
#include <string>

namespace app {

// Asks a child process what OpenGL the window would get. Loading a driver
// only to ask it costs the game some 60 MB resident (Mesa's llvmpipe and LLVM)
// that no unloading gives back, and Mesa's complaints on stderr; in a child
// both go when it does. Started at the top of main(), while the program is one
// thread, it answers while the program starts up.
class OpenGlProbe {
public:
    // Long enough for a cold start of a driver from a slow disk; a driver
    // slower than this is taken for none.
    static constexpr std::chrono::milliseconds kPatience{10'000};

    // Whether this command line opens a window whose renderer hangs on the
    // machine's OpenGL (see engine::chooseRenderer).
    static bool wanted(const CommandLine& commandLine, const char* renderDriverEnv);
    // Null when no child can be started.
    static std::unique_ptr<OpenGlProbe> start();

    ~OpenGlProbe();
    OpenGlProbe(const OpenGlProbe&) = delete;
    OpenGlProbe& operator=(const OpenGlProbe&) = delete;

    // The child's GL_RENDERER (see engine::GlRendererProbe); nullopt when it
    // found none, died or did not answer in time. Waits for it the first time.
    std::optional<std::string> answer();

private:
    OpenGlProbe(int pid, int reading) : pid_(pid), reading_(reading) {}
    void finish(bool kill);

    int pid_;
    int reading_;
    bool answered_ = false;
    std::optional<std::string> answer_;
};

} // namespace app
