/*
 * Starts a program with its own argument list and environment, its output and error streams going
 * into pipes, and collects what it wrote. The constructor prepares everything in the parent and
 * hands start() the steps the child takes up to exec. After that, finish() drains the pipes, waits
 * for the child and hands back both texts with the status; runProgramProcess does the whole in one
 * call.
 */
#include "tests/app/ProgramProcess.h"

#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

extern char** environ;

namespace testsupport {

ProgramProcess::ProgramProcess(const std::string& program, const std::vector<std::string>& args,
                               const Environment& env, int errorPipeBytes, long fileSizeLimit) {
    // Built before fork: the child may only call async-signal-safe functions.
    std::vector<std::string> argText{program};
    argText.insert(argText.end(), args.begin(), args.end());
    // These pointers lead into argText's own strings, so argText must stay unchanged and alive
    // until exec.
    std::vector<char*> argv;
    for (std::string& a : argText) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::map<std::string, std::string> vars;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry = *e;
        // Split at the first equals sign, since a value may hold more of them.
        const auto equals = entry.find('=');
        if (equals != std::string::npos) vars[entry.substr(0, equals)] = entry.substr(equals + 1);
    }
    // An empty string still sets the variable, as "NAME="; nullopt takes it out.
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

    start({0, errorPipeBytes}, [&](const std::vector<int>& pipes) {
        ::dup2(pipes[kOut], 1);
        ::dup2(pipes[kErr], 2);
        // A program that reads its standard input meets the end at once instead of waiting on the
        // test's terminal.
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
    });
}

ProgramProcess::Ending ProgramProcess::finish(std::chrono::milliseconds timeout) {
    Ending ending;
    // Draining comes before waiting: a child stuck writing to a full pipe would never exit.
    ending.timedOut = !drain(timeout);
    ending.status = wait();
    ending.out = std::move(text(kOut));
    ending.err = std::move(text(kErr));
    return ending;
}

ProgramProcess::Ending runProgramProcess(const std::string& program, const std::vector<std::string>& args,
                                         const Environment& env, long fileSizeLimit) {
    ProgramProcess process(program, args, env, 0, fileSizeLimit);
    return process.finish();
}

} // namespace testsupport
