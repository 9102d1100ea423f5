#include "platform/processes/copy_lock.h"
#include "support/process_group.h"
#include "support/scoped_variable.h"

#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace zl::platform {
namespace {

// A copy of the program in a process of its own: it takes the lock, says so, and waits to be killed. With
// `startsProgram` it first starts a program of its own that outlives it.
class CopyProcess {
public:
    CopyProcess(const QString& folder, bool startsProgram = false)
    {
        int ready[2];
        if (::pipe(ready) != 0)
            return;
        m_pid = ::fork();
        if (m_pid == 0) {
            ::close(ready[0]);
            const CopyLock lock(folder);
            pid_t program = 0;
            // Closed by the exec: until then the started program still shares the lock's descriptor.
            int execDone[2];
            if (startsProgram && ::pipe2(execDone, O_CLOEXEC) == 0) {
                if ((program = ::fork()) == 0) {
                    ::execlp("sleep", "sleep", "60", static_cast<char*>(nullptr));
                    ::_exit(127);
                }
                ::close(execDone[1]);
                char none = 0;
                while (::read(execDone[0], &none, 1) < 0 && errno == EINTR) {
                }
                ::close(execDone[0]);
            }
            const char held = lock.anotherCopyHeldIt() ? 'n' : 'y';
            if (::write(ready[1], &held, 1) != 1 || ::write(ready[1], &program, sizeof program) != sizeof program)
                ::_exit(1);
            ::pause();
            ::_exit(0);
        }
        ::close(ready[1]);
        char held = 0;
        m_held = ::read(ready[0], &held, 1) == 1 && held == 'y';
        if (::read(ready[0], &m_program, sizeof m_program) != sizeof m_program)
            m_program = 0;
        ::close(ready[0]);
    }
    ~CopyProcess()
    {
        crash();
        if (m_program > 0) {
            ::kill(m_program, SIGKILL);
            test::waitForProcessEnd(m_program, QDeadlineTimer(30000));
        }
    }

    bool heldTheLock() const { return m_held; }
    pid_t program() const { return m_program; }

    // Ends the process as a crash would, without any clean-up of its own.
    void crash()
    {
        if (m_pid <= 0)
            return;
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
        m_pid = 0;
    }

private:
    pid_t m_pid = -1;
    pid_t m_program = 0;
    bool m_held = false;
};

TEST(CopyLock, TheFirstCopyHoldsItAndALaterOneSeesIt)
{
    QTemporaryDir folder;
    {
        const CopyLock first(folder.path());
        EXPECT_FALSE(first.anotherCopyHeldIt());
        const CopyLock second(folder.path());
        EXPECT_TRUE(second.anotherCopyHeldIt());
        // The second copy holds nothing: a third one still sees the first.
        EXPECT_TRUE(CopyLock(folder.path()).anotherCopyHeldIt());
    }
    EXPECT_FALSE(CopyLock(folder.path()).anotherCopyHeldIt());
}

TEST(CopyLock, AnotherProcessHoldingItCountsUntilItCrashes)
{
    QTemporaryDir folder;
    CopyProcess running(folder.path());
    ASSERT_TRUE(running.heldTheLock());
    EXPECT_TRUE(CopyLock(folder.path()).anotherCopyHeldIt());

    running.crash();
    // The crashed copy left its file behind; only a running holder counts.
    EXPECT_TRUE(QFile::exists(folder.filePath("zephlane.lock")));
    const CopyLock next(folder.path());
    EXPECT_FALSE(next.anotherCopyHeldIt());
    EXPECT_TRUE(CopyLock(folder.path()).anotherCopyHeldIt());
}

TEST(CopyLock, AProgramThatACopyStartedDoesNotHoldIt)
{
    QTemporaryDir folder;
    CopyProcess running(folder.path(), true);
    ASSERT_TRUE(running.heldTheLock());
    ASSERT_GT(running.program(), 0);
    running.crash();
    ASSERT_EQ(::kill(running.program(), 0), 0) << "the started program ended with the copy";
    EXPECT_FALSE(CopyLock(folder.path()).anotherCopyHeldIt());
}

TEST(CopyLock, WithoutAFolderTheCopyRunsAsTheFirst)
{
    QTemporaryDir folder;
    EXPECT_FALSE(CopyLock(QString()).anotherCopyHeldIt());
    EXPECT_FALSE(CopyLock(folder.filePath("missing")).anotherCopyHeldIt());
}

TEST(CopyLock, LivesInTheUsersRuntimeFolder)
{
    QTemporaryDir folder;
    const test::ScopedVariable runtime("XDG_RUNTIME_DIR", QFile::encodeName(folder.path()));
    const CopyLock lock;
    EXPECT_TRUE(QFile::exists(folder.filePath("zephlane.lock")));
    EXPECT_TRUE(CopyLock(folder.path()).anotherCopyHeldIt());
}

} // namespace
} // namespace zl::platform
