/*
 * Starts the host binary as a child with its three standard streams on pipes, collects what it
 * prints and how it ended, and turns stdout into JSON that tests can query. RunHost spawns the
 * child, lets Exchange move the data until both outputs end, then reaps the child and parses the
 * collected text. A failed start or a timeout is thrown, while bad JSON or a wrong event count is
 * recorded as a test failure and the run carries on.
 */
#include "HostProcess.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace tesselhost::testing {

namespace {

// Only a guard against a host that hangs: a person's script may hold several 20 s waits, which a
// loaded machine under the sanitizers can need in full.
constexpr auto kTimeout = std::chrono::seconds(120);

// Has no destructor: RunHost closes the child's ends after the spawn, and Exchange closes the
// others as their streams end.
struct Pipe {
    int read = -1;
    int write = -1;
    Pipe() {
        int fds[2];
        // Without close-on-exec the child would also inherit the write end of its own stdin and
        // never see end of file there.
        if (pipe2(fds, O_CLOEXEC) != 0) {
            throw std::runtime_error("pipe failed");
        }
        read = fds[0];
        write = fds[1];
    }
};

// An inherited variable that `extra` also names is left out, so the child sees one value for it.
std::vector<std::string> Environment(const std::map<std::string, std::string>& extra) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        const auto name = entry.substr(0, entry.find('='));
        if (!extra.count(name)) {
            env.push_back(entry);
        }
    }
    for (const auto& [name, value] : extra) {
        env.push_back(name + "=" + value);
    }
    return env;
}

// The pointers lead into the strings' own buffers, so `strings` must outlive them unchanged. The
// closing null marks the end of the array for posix_spawn.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    for (auto& s : strings) {
        pointers.push_back(s.data());
    }
    pointers.push_back(nullptr);
    return pointers;
}

// Feeds stdin and drains stdout and stderr together, so no pipe can fill up and stall.
void Exchange(int in, int out, int err, const std::string& input, HostRun& run) {
    std::size_t written = 0;
    if (input.empty()) {
        close(in);
        in = -1;
    }
    const auto deadline = std::chrono::steady_clock::now() + kTimeout;
    // Ends on both outputs, not on stdin, since the child may exit without reading all its input.
    while (out >= 0 || err >= 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            // What it printed so far says where it stood.
            throw std::runtime_error("tessel-host did not finish in time; its output:\n" +
                                     run.stdoutText + run.stderrText);
        }
        // poll skips negative descriptors, so streams already closed drop out. The one-second
        // limit brings a silent child back to the deadline check.
        pollfd fds[3] = {{out, POLLIN, 0}, {err, POLLIN, 0}, {in, POLLOUT, 0}};
        if (poll(fds, 3, 1000) < 0) {
            continue;
        }
        char buffer[65536];
        for (int i = 0; i < 2; ++i) {
            int& fd = i == 0 ? out : err;
            // A hangup can come without POLLIN; the read then returns 0 and closes the stream.
            if (fd >= 0 && (fds[i].revents & (POLLIN | POLLHUP))) {
                const ssize_t n = read(fd, buffer, sizeof buffer);
                if (n <= 0) {
                    close(fd);
                    fd = -1;
                } else {
                    (i == 0 ? run.stdoutText : run.stderrText).append(buffer, n);
                }
            }
        }
        if (in >= 0 && (fds[2].revents & (POLLOUT | POLLERR | POLLHUP))) {
            const ssize_t n = write(in, input.data() + written, input.size() - written);
            if (n > 0) {
                written += static_cast<std::size_t>(n);
            }
            if (n <= 0 || written == input.size()) {
                close(in);
                in = -1;
            }
        }
    }
    if (in >= 0) {
        close(in);
    }
}

void ParseLines(HostRun& run) {
    std::istringstream stream(run.stdoutText);
    std::string line;
    while (std::getline(stream, line)) {
        try {
            run.lines.push_back(nlohmann::json::parse(line));
        } catch (const nlohmann::json::exception& e) {
            ADD_FAILURE() << "stdout line is not JSON: " << line;
        }
    }
}

}  // namespace

std::vector<nlohmann::json> HostRun::Events(const std::string& event) const {
    std::vector<nlohmann::json> found;
    for (const auto& line : lines) {
        if (line.value("event", "") == event) {
            found.push_back(line);
        }
    }
    return found;
}

// EXPECT_EQ does not stop the test: with no match the caller gets a null value, with several the
// first.
nlohmann::json HostRun::Single(const std::string& event) const {
    const auto found = Events(event);
    EXPECT_EQ(found.size(), 1u) << "event " << event << " in:\n" << stdoutText << stderrText;
    return found.empty() ? nlohmann::json() : found.front();
}

HostRun RunHost(const std::vector<std::string>& args, const std::string& input,
                const std::map<std::string, std::string>& extraEnv) {
    Pipe in, out, err;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in.read, 0);
    posix_spawn_file_actions_adddup2(&actions, out.write, 1);
    posix_spawn_file_actions_adddup2(&actions, err.write, 2);

    std::vector<std::string> argv = {TESSEL_HOST_PATH};
    argv.insert(argv.end(), args.begin(), args.end());
    auto env = Environment(extraEnv);
    auto argvPointers = Pointers(argv);
    auto envPointers = Pointers(env);

    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, TESSEL_HOST_PATH, &actions, nullptr, argvPointers.data(),
                                    envPointers.data());
    posix_spawn_file_actions_destroy(&actions);
    // While the parent held these write ends, Exchange would never see end of file.
    close(in.read);
    close(out.write);
    close(err.write);
    if (spawned != 0) {
        // posix_spawn returns the error number itself.
        throw std::runtime_error(std::string("cannot start tessel-host: ") + strerror(spawned));
    }
    HostRun run;
    try {
        Exchange(in.write, out.read, err.read, input, run);
    } catch (...) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        throw;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // Death by signal maps as in a shell: SIGKILL (9) gives 137.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    ParseLines(run);
    return run;
}

}  // namespace tesselhost::testing
