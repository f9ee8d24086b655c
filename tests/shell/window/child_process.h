// A program that a test has started. It does not outlive the test, however that ends.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

class ChildProcess {
public:
    // Both its outputs are appended to `log`.
    ChildProcess(const std::vector<std::string>& command, const std::string& log);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    void send_signal(int number);

    // None while it runs. Death by a signal is 128 plus its number.
    std::optional<int> exit_code() { return reap(false); }
    int wait() { return *reap(true); }

private:
    std::optional<int> reap(bool blocking);

    pid_t id_;
    std::optional<int> exit_code_;
};
