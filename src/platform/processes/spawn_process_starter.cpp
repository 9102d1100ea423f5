/*
 * Starts a program without a shell. Its path is resolved from the split command line, and
 * posix_spawn runs it with default signal handling, a new session, the program's folder as working
 * directory and /dev/null as input. Each start returns a SpawnedProcess that owns the child's pid,
 * polls waitpid without blocking to learn whether the child ended with status 0, and, when dropped
 * earlier, leaves a detached thread to collect the child.
 */
#include "platform/processes/spawn_process_starter.h"

#include "platform/files/native_path.h"
#include "platform/processes/command_line.h"

#include <QFileInfo>
#include <QStandardPaths>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>
#include <vector>

extern char** environ;

namespace zl::platform {

namespace {

class SpawnedProcess final : public StartedProcess {
public:
    explicit SpawnedProcess(pid_t pid) : m_pid(pid) {}

    ~SpawnedProcess() override
    {
        if (m_ended || reap(WNOHANG))
            return;
        // The program runs on; someone has to collect it when it ends.
        std::thread([pid = m_pid] { waitpid(pid, nullptr, 0); }).detach();
    }

    bool waitForEnd(std::chrono::milliseconds limit) override
    {
        using Clock = std::chrono::steady_clock;
        const auto deadline = Clock::now() + limit;
        auto pause = std::chrono::milliseconds(1);
        // Polls with sleeps of 1, 2, 4, 8, 16 and then 20 ms, never past the deadline; a limit of
        // 0 checks only once.
        while (!m_ended && !reap(WNOHANG)) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            if (left <= std::chrono::milliseconds(0))
                return false;
            std::this_thread::sleep_for(std::min({pause, left}));
            pause = std::min(pause * 2, std::chrono::milliseconds(20));
        }
        return true;
    }

    bool succeeded() const override { return m_succeeded; }

private:
    bool reap(int options)
    {
        int status = 0;
        const pid_t result = waitpid(m_pid, &status, options);
        // A waitpid failure other than EINTR, as for a child already collected, also counts as
        // ended but never as success, so polling stops.
        m_ended = result == m_pid || (result < 0 && errno != EINTR);
        m_succeeded = result == m_pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
        return m_ended;
    }

    pid_t m_pid;
    bool m_ended = false;
    bool m_succeeded = false;
};

QString findProgram(const QString& named)
{
    // A name with a slash or backslash is taken as a path, not looked up on PATH; a bare name not
    // on PATH gives an empty string.
    if (named.contains(u'/') || named.contains(u'\\'))
        return nativePath(named);
    return QStandardPaths::findExecutable(named);
}

// posix_spawn's attributes and file actions, released however the start ends.
struct SpawnSettings {
    SpawnSettings()
    {
        posix_spawnattr_init(&attributes);
        posix_spawn_file_actions_init(&actions);
    }
    ~SpawnSettings()
    {
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
    }
    SpawnSettings(const SpawnSettings&) = delete;
    SpawnSettings& operator=(const SpawnSettings&) = delete;

    posix_spawnattr_t attributes;
    posix_spawn_file_actions_t actions;
};

} // namespace

std::unique_ptr<StartedProcess> SpawnProcessStarter::StartCommand(const QString& commandLine, ShowState)
{
    const QStringList parts = splitCommandLine(commandLine);
    // An unquoted program path may hold blanks: the shortest run of leading parts that names a program
    // file wins, as the command lines the program builds are read on the system they were made for.
    const qsizetype tries =
        commandLine.trimmed().startsWith(u'"') ? std::min<qsizetype>(parts.size(), 1) : parts.size();
    QString program;
    qsizetype used = 0;
    // Example: parts "/opt/my", "tool/run", "-v" try "/opt/my" and then "/opt/my tool/run"; the
    // first executable file sets used to 2, leaving "-v" as the only argument. An empty command
    // line has no tries and gives nothing.
    while (used < tries && program.isEmpty()) {
        ++used;
        const QString found = findProgram(parts.first(used).join(u' '));
        const QFileInfo info(found);
        if (!found.isEmpty() && info.isFile() && info.isExecutable())
            program = found;
    }
    if (program.isEmpty())
        return nullptr;
    const QFileInfo info(program);

    // argv[0] is the resolved path, and argv points into arguments, which must live until
    // posix_spawn returns.
    std::vector<QByteArray> arguments{QFile::encodeName(program)};
    for (qsizetype i = used; i < parts.size(); ++i)
        arguments.push_back(parts[i].toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    SpawnSettings settings;
    // A fresh start: default signal handling, nothing blocked, no terminal of ours.
    sigset_t all;
    sigset_t none;
    sigfillset(&all);
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&settings.attributes, &all);
    posix_spawnattr_setsigmask(&settings.attributes, &none);
    posix_spawnattr_setflags(&settings.attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSID);
    const QByteArray folder = QFile::encodeName(info.absolutePath());
    posix_spawn_file_actions_addchdir_np(&settings.actions, folder.constData());
    posix_spawn_file_actions_addopen(&settings.actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);

    pid_t pid = 0;
    // The full path means posix_spawn does no PATH search; the child gets this process's
    // environment.
    if (posix_spawn(&pid, argv.front(), &settings.actions, &settings.attributes, argv.data(), environ) != 0)
        return nullptr;
    return std::make_unique<SpawnedProcess>(pid);
}

} // namespace zl::platform
