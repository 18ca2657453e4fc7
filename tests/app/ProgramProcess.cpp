#include "tests/app/ProgramProcess.h"

#include "tests/support/ReadLine.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace apptest {

ProgramProcess::ProgramProcess(const std::string& program, const std::vector<std::string>& args,
                               const Environment& env, int errorPipeBytes, long fileSizeLimit) {
    int out[2];
    int err[2];
    if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    if (errorPipeBytes > 0 && ::fcntl(err[0], F_SETPIPE_SZ, errorPipeBytes) < 0)
        throw std::runtime_error("the pipe's size can't be set");
    // Built before fork: the child may only call async-signal-safe functions.
    std::vector<std::string> argText{program};
    argText.insert(argText.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : argText) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::map<std::string, std::string> vars;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry = *e;
        const auto equals = entry.find('=');
        if (equals != std::string::npos) vars[entry.substr(0, equals)] = entry.substr(equals + 1);
    }
    for (const auto& [name, value] : env) {
        if (value) {
            vars[name] = *value;
        } else {
            vars.erase(name);
        }
    }
    std::vector<std::string> envText;
    for (const auto& [name, value] : vars) envText.push_back(name + "=" + value);
    std::vector<char*> envp;
    for (std::string& e : envText) envp.push_back(e.data());
    envp.push_back(nullptr);

    pid_ = ::fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) {
        ::dup2(out[1], 1);
        ::dup2(err[1], 2);
        const int devNull = ::open("/dev/null", O_RDONLY);
        if (devNull >= 0) ::dup2(devNull, 0);
        if (fileSizeLimit > 0) {
            // An ignored signal stays ignored across exec.
            ::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{rlim_t(fileSizeLimit), rlim_t(fileSizeLimit)};
            if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(126);
        }
        ::execve(program.c_str(), argv.data(), envp.data());
        ::_exit(127);
    }
    ::close(out[1]);
    ::close(err[1]);
    out_ = out[0];
    err_ = err[0];
}

ProgramProcess::~ProgramProcess() {
    if (pid_ > 0) {
        kill();
        int status;
        while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
    }
    if (out_ >= 0) ::close(out_);
    if (err_ >= 0) ::close(err_);
}

bool ProgramProcess::pump(int timeoutMs) {
    std::vector<pollfd> watch;
    if (out_ >= 0) watch.push_back({out_, POLLIN, 0});
    if (err_ >= 0) watch.push_back({err_, POLLIN, 0});
    if (watch.empty()) return false;
    int ready;
    do {
        ready = ::poll(watch.data(), watch.size(), timeoutMs);
    } while (ready < 0 && errno == EINTR);
    if (ready <= 0) return false;
    for (const pollfd& w : watch) {
        if (w.revents == 0) continue;
        char buffer[4096];
        const ssize_t n = ::read(w.fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        int& fd = w.fd == out_ ? out_ : err_;
        if (n <= 0) {
            ::close(fd);
            fd = -1;
            continue;
        }
        (w.fd == out_ ? outText_ : errText_).append(buffer, static_cast<std::size_t>(n));
    }
    return true;
}

std::optional<std::string> ProgramProcess::readLine(std::chrono::milliseconds timeout) {
    return testsupport::readLine(outText_, timeout, [this](int ms) { return out_ >= 0 && pump(ms); });
}

std::optional<std::string> ProgramProcess::readErrorLine(std::chrono::milliseconds timeout) {
    return testsupport::readLine(errText_, timeout, [this](int ms) { return err_ >= 0 && pump(ms); });
}

void ProgramProcess::kill() {
    if (pid_ > 0) ::kill(pid_, SIGKILL);
}

ProgramProcess::Ending ProgramProcess::finish(std::chrono::milliseconds timeout) {
    Ending ending;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (out_ >= 0 || err_ >= 0) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            ending.timedOut = true;
            kill();
            break;
        }
        pump(static_cast<int>(left.count()));
    }
    int status = 0;
    pid_t done;
    do {
        done = ::waitpid(pid_, &status, 0);
    } while (done < 0 && errno == EINTR);
    pid_ = -1;
    if (done > 0 && WIFEXITED(status)) ending.status = WEXITSTATUS(status);
    if (done > 0 && WIFSIGNALED(status)) ending.status = 128 + WTERMSIG(status);
    ending.out = std::move(outText_);
    ending.err = std::move(errText_);
    return ending;
}

ProgramProcess::Ending runProgramProcess(const std::string& program, const std::vector<std::string>& args,
                                         const Environment& env, long fileSizeLimit) {
    ProgramProcess process(program, args, env, 0, fileSizeLimit);
    return process.finish();
}

} // namespace apptest
