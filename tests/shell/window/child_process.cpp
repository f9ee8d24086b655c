/*
 * Runs a command as a child and keeps the way it ended. The process id is used only until waitpid
 * has reaped the child; from then on the stored code answers, and no signal can reach a process
 * that has since been given the same id.
 */
#include "shell/window/child_process.h"

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

ChildProcess::ChildProcess(const std::vector<std::string>& command, const std::string& log) {
    std::vector<char*> arguments;
    for (const std::string& word : command) arguments.push_back(const_cast<char*>(word.c_str()));
    arguments.push_back(nullptr);

    id_ = fork();
    // The stored code also keeps send_signal from calling kill with -1, which would signal every
    // process it may.
    if (id_ < 0) exit_code_ = -1;
    if (id_ != 0) return;
    // If the test dies without running destructors, the kernel kills the child. The setting
    // outlasts execvp.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    const int output = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    dup2(output, STDOUT_FILENO);
    dup2(output, STDERR_FILENO);
    execvp(arguments[0], arguments.data());
    _exit(127);
}

ChildProcess::~ChildProcess() {
    send_signal(SIGKILL);
    wait();
}

void ChildProcess::send_signal(int number) {
    if (!exit_code()) kill(id_, number);
}

std::optional<int> ChildProcess::reap(bool blocking) {
    int status = 0;
    if (!exit_code_ && waitpid(id_, &status, blocking ? 0 : WNOHANG) == id_) {
        exit_code_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    return exit_code_;
}
