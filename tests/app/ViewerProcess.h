#pragma once
// Runs the real qvview program as a child process, off screen, with its output caught in
// files, for tests that need the process boundary itself (exit status, signals, several
// viewers meeting).

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace qv::test {

inline std::string ViewerPath() {
    return std::string(QV_BINARY_DIR) + "/bin/qvview";
}

class TViewerProcess {
public:
    // Starts qvview with `args` in `folder`; `env` entries ("NAME=value") are added to the
    // test's own environment, and QT_QPA_PLATFORM is off screen unless `env` says else.
    TViewerProcess(const std::vector<std::string>& args, const std::filesystem::path& folder,
                   const std::vector<std::string>& env = {})
        : errPath_(folder / ("stderr-" + std::to_string(++Counter()))) {
        std::vector<std::string> argStore{ViewerPath()};
        argStore.insert(argStore.end(), args.begin(), args.end());
        std::vector<std::string> envStore{"QT_QPA_PLATFORM=offscreen"};
        for (char** e = environ; *e != nullptr; ++e) {
            if (std::string(*e).rfind("QT_QPA_PLATFORM=", 0) != 0) {
                envStore.emplace_back(*e);
            }
        }
        envStore.insert(envStore.end(), env.begin(), env.end());
        std::vector<char*> argv, envp;
        for (auto& a : argStore) {
            argv.push_back(a.data());
        }
        argv.push_back(nullptr);
        for (auto& e : envStore) {
            envp.push_back(e.data());
        }
        envp.push_back(nullptr);
        const std::string dir = folder.string();
        const std::string err = errPath_.string();
        started_ = std::chrono::steady_clock::now();
        pid_ = ::fork();
        if (pid_ == 0) {
            // Only async-signal-safe calls from here to exec.
            const int fd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (fd >= 0) {
                ::dup2(fd, 2);
                ::dup2(fd, 1);
            }
            if (::chdir(dir.c_str()) != 0) {
                ::_exit(126);
            }
            ::execve(argv[0], argv.data(), envp.data());
            ::_exit(127);
        }
    }
    ~TViewerProcess() {
        if (pid_ > 0 && !status_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }

    // The wait status once the process has ended within timeoutMs; `pump` runs between
    // looks (a test that hosts a viewer itself keeps its message loop going there).
    std::optional<int> Wait(int timeoutMs, const std::function<void()>& pump = {}) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (!status_) {
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                status_ = status;
                elapsed_ = std::chrono::steady_clock::now() - started_;
                break;
            }
            if (std::chrono::steady_clock::now() >= until) {
                break;
            }
            if (pump) {
                pump();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return status_;
    }
    void Kill() {
        ::kill(pid_, SIGKILL);
        Wait(5000);
    }
    double Seconds() const { return std::chrono::duration<double>(elapsed_).count(); }
    std::string Stderr() const {
        std::ifstream in(errPath_);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }

private:
    static int& Counter() {
        static int n = 0;
        return n;
    }

    std::filesystem::path errPath_;
    pid_t pid_ = -1;
    std::optional<int> status_;
    std::chrono::steady_clock::time_point started_;
    std::chrono::steady_clock::duration elapsed_{};
};

// "exit N" or "signal N", for messages that say what a process did.
inline std::string Describe(std::optional<int> status) {
    if (!status) {
        return "still running";
    }
    if (WIFEXITED(*status)) {
        return "exit " + std::to_string(WEXITSTATUS(*status));
    }
    if (WIFSIGNALED(*status)) {
        return "signal " + std::to_string(WTERMSIG(*status));
    }
    return "status " + std::to_string(*status);
}

} // namespace qv::test
