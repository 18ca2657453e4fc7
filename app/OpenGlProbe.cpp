/*
 * Forks a child that looks up the OpenGL renderer and sends its name back through a pipe. start()
 * leaves the parent holding only the read end, so the pipe reports end of file once the child is
 * gone. answer() collects the bytes until then or until kPatience runs out, reaps the child and
 * keeps the result for later calls.
 */
#include "app/OpenGlProbe.h"

#include "engine/sdl/SdlWindow.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

namespace app {

bool OpenGlProbe::wanted(const CommandLine& cl, const char* renderDriverEnv) {
    const bool window = !cl.headless && !cl.help && !cl.version && !cl.dumpPrefs;
    // An empty driver variable counts as unset.
    return window && cl.renderer == engine::RendererRequest::Auto && (!renderDriverEnv || !*renderDriverEnv);
}

std::unique_ptr<OpenGlProbe> OpenGlProbe::start() {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) return nullptr;
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(ends[0]);
        ::close(ends[1]);
        return nullptr;
    }
    if (pid == 0) {
        ::close(ends[0]);
        if (const int nowhere = ::open("/dev/null", O_WRONLY); nowhere >= 0) {
            ::dup2(nowhere, STDOUT_FILENO);
            ::dup2(nowhere, STDERR_FILENO);
        }
        // "1" and the name, or "0" for no OpenGL; nothing at all if it dies.
        const std::optional<std::string> found = engine::probeGlRenderer();
        const std::string said = found ? "1" + *found : "0";
        for (std::size_t sent = 0; sent < said.size();) {
            const ssize_t n = ::write(ends[1], said.data() + sent, said.size() - sent);
            if (n <= 0 && errno != EINTR) break;
            if (n > 0) sent += std::size_t(n);
        }
        // No exit handlers: they belong to the parent's copy of everything.
        ::_exit(0);
    }
    ::close(ends[1]);
    return std::unique_ptr<OpenGlProbe>(new OpenGlProbe(pid, ends[0]));
}

std::optional<std::string> OpenGlProbe::answer() {
    if (answered_) return answer_;
    answered_ = true;
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    std::string said;
    bool ended = false;
    while (!ended) {
        using std::chrono::milliseconds;
        // Worked out afresh each round, so signals and partial reads don't extend the wait; a
        // remainder under 1 ms rounds to 0 and ends it.
        const auto left = std::chrono::duration_cast<milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        pollfd waiting{reading_, POLLIN, 0};
        const int ready = ::poll(&waiting, 1, int(left.count()));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) break;
        char buffer[256];
        const ssize_t n = ::read(reading_, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) ended = true;
        else said.append(buffer, std::size_t(n));
    }
    // Without end of file the child may be stuck in a driver, and waiting for it unkilled could
    // block for good.
    finish(!ended);
    // "1llvmpipe" gives "llvmpipe" and "0" gives nullopt; text cut short by the deadline is
    // dropped.
    if (ended && !said.empty() && said.front() == '1') answer_ = said.substr(1);
    return answer_;
}

void OpenGlProbe::finish(bool kill) {
    if (pid_ <= 0) return;
    if (kill) ::kill(pid_, SIGKILL);
    while (::waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
    }
    ::close(reading_);
    // Makes the destructor's call after answer() do nothing, since the pid and descriptor may by
    // then belong to something else.
    pid_ = -1;
}

OpenGlProbe::~OpenGlProbe() { finish(true); }

} // namespace app
