#include "support/process_group.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <unistd.h>

namespace zl::test {

namespace {

constexpr int GraceMs = 30'000;

struct ProcessState {
    bool running = false;
    pid_t group = 0;
};

// From /proc/<pid>/stat: after the command name in parentheses come the state, the parent and the group.
ProcessState stateOf(const QString& process)
{
    QFile stat("/proc/" + process + "/stat");
    if (!stat.open(QIODevice::ReadOnly))
        return {};
    const QByteArray line = stat.readAll();
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 3)
        return {};
    return {fields[0] != "Z" && fields[0] != "X", static_cast<pid_t>(fields[2].toLongLong())};
}

template <typename Condition> bool waitUntil(Condition condition, QDeadlineTimer deadline)
{
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(20);
    }
    return true;
}

} // namespace

bool processRuns(pid_t process)
{
    return process > 0 && stateOf(QString::number(process)).running;
}

bool waitForProcessEnd(pid_t process, QDeadlineTimer deadline)
{
    return waitUntil([process] { return !processRuns(process); }, deadline);
}

bool groupRuns(pid_t group)
{
    // No process at all, not even one that has ended, belongs to it.
    if (group <= 0 || (::kill(-group, 0) != 0 && errno == ESRCH))
        return false;
    const QStringList processes = QDir("/proc").entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    return std::any_of(processes.begin(), processes.end(), [group](const QString& process) {
        bool number = false;
        process.toLongLong(&number);
        const ProcessState state = number ? stateOf(process) : ProcessState{};
        return state.running && state.group == group;
    });
}

bool waitForGroupEnd(pid_t group, QDeadlineTimer deadline)
{
    return waitUntil([group] { return !groupRuns(group); }, deadline);
}

void endGroup(pid_t group, int signal)
{
    if (group <= 0 || !groupRuns(group))
        return;
    ::kill(-group, signal);
    if (waitForGroupEnd(group, QDeadlineTimer(GraceMs)))
        return;
    ::kill(-group, SIGKILL);
    if (!waitForGroupEnd(group, QDeadlineTimer(GraceMs)))
        qWarning() << "the process group" << group << "did not end";
}

GroupProcess::GroupProcess(std::function<void()> childSetup)
{
    setChildProcessModifier([childSetup = std::move(childSetup)] {
        ::setpgid(0, 0);
        if (childSetup)
            childSetup();
    });
    connect(this, &QProcess::started, this, [this] { m_group = static_cast<pid_t>(processId()); });
}

GroupProcess::~GroupProcess()
{
    endGroup();
}

void GroupProcess::endGroup(int signal)
{
    if (m_group == 0)
        m_group = static_cast<pid_t>(processId());
    // A leader that has ended and been collected leaves its number to its group while that runs: a process of that
    // number is then another one, and so is its group.
    if (state() != QProcess::NotRunning || !processRuns(m_group))
        test::endGroup(m_group, signal);
    // The leader has ended with its group; this collects it.
    if (state() != QProcess::NotRunning)
        waitForFinished(GraceMs);
    m_group = 0;
}

} // namespace zl::test
