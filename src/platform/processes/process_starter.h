#pragma once

#include <QString>
#include <chrono>
#include <memory>

namespace zl::platform {

// How a started program's window first appears, with the system's numbers.
enum class ShowState { Hide = 0, ShowMinimized = 2 };

// A program started by StartCommand, running beside this one.
class StartedProcess {
public:
    virtual ~StartedProcess() = default;

    // Waits at most the given time for the program to end; true when it has ended.
    virtual bool waitForEnd(std::chrono::milliseconds limit) = 0;

    // True once the program has ended with status 0; false while it runs, or when it failed.
    virtual bool succeeded() const = 0;
};

// Starts command lines as processes of their own.
class ProcessStarter {
public:
    virtual ~ProcessStarter() = default;

    // Starts the program named at the head of the command line with the rest as its arguments and returns
    // at once; nothing when the program cannot be started. The program goes on running when the handle is
    // dropped, and after this program has ended.
    virtual std::unique_ptr<StartedProcess> StartCommand(const QString& commandLine, ShowState showState) = 0;
};

} // namespace zl::platform
