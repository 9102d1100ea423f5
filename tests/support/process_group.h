#pragma once

#include <QDeadlineTimer>
#include <QProcess>
#include <csignal>
#include <functional>
#include <sys/types.h>

namespace zl::test {

// Whether the process runs. One that has ended counts as ended even before its parent collects it.
bool processRuns(pid_t process);

// Waits until the process has ended; false when it still runs at the deadline.
bool waitForProcessEnd(pid_t process, QDeadlineTimer deadline);

// Whether a process of the group runs. One that has ended counts as ended even before its parent collects it.
bool groupRuns(pid_t group);

// Waits until no process of the group runs; false when some still do at the deadline.
bool waitForGroupEnd(pid_t group, QDeadlineTimer deadline);

// Ends the group: sends the signal to every process in it, kills those left after half a minute, and waits until
// none runs. Says so on the test's output when some would not end.
void endGroup(pid_t group, int signal);

// A process that starts as the leader of a process group of its own, so that whatever it starts in turn (a browser's
// helpers, what a bus starts) ends with it: the object ends the whole group and waits for all of it, so that files
// the group writes into can be removed after it.
class GroupProcess : public QProcess {
public:
    // Runs in the started process before its program, as QProcess::setChildProcessModifier.
    explicit GroupProcess(std::function<void()> childSetup = {});
    ~GroupProcess() override;
    GroupProcess(const GroupProcess&) = delete;
    GroupProcess& operator=(const GroupProcess&) = delete;

    // Ends the group with the signal (see endGroup) and collects the leader; nothing when it did not start.
    void endGroup(int signal = SIGTERM);

private:
    pid_t m_group = 0;
};

} // namespace zl::test
