#include "platform/processes/spawn_process_starter.h"
#include "support/files.h"
#include "support/process_group.h"
#include "support/qt_printers.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace zl::platform {
namespace {

using namespace std::chrono_literals;

// A folder with a program that writes its process number into "pid", waits as long as the file "hold" exists, then
// writes its working folder and its arguments, one a line, into "out".
class SpawnProcessStarterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(QDir().mkpath(m_dir.filePath("Windows Dir")));
        const QString script = m_dir.filePath("Windows Dir/Echo.Sh");
        ASSERT_TRUE(test::writeFile(script, "#!/bin/sh\n"
                                            "d=$(dirname \"$0\")\n"
                                            "echo $$ > \"$d/pid.new\" && mv \"$d/pid.new\" \"$d/pid\"\n"
                                            "while [ -e \"$d/hold\" ]; do sleep 0.01; done\n"
                                            "pwd > \"$d/out.new\"\n"
                                            "for a in \"$@\"; do printf '%s\\n' \"$a\" >> \"$d/out.new\"; done\n"
                                            "mv \"$d/out.new\" \"$d/out\"\n"));
        QFile(script).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // The program's path as the program writes paths: backslashes, another case.
    QString program() const { return m_dir.path() + "\\windows dir\\ECHO.SH"; }
    QString file(const char* name) const { return m_dir.filePath(QString("Windows Dir/") + name); }
    QStringList output() const
    {
        return QString::fromUtf8(test::readFile(file("out"))).split('\n', Qt::SkipEmptyParts);
    }

    QTemporaryDir m_dir;
    SpawnProcessStarter m_starter;
};

TEST_F(SpawnProcessStarterTest, StartsTheProgramInItsFolderWithTheArgumentsAsTheyStand)
{
    const auto started = m_starter.StartCommand(
        program() + " /S /E " + m_dir.path() + "\\KRVLOG.000  HKEY_LOCAL_MACHINE\\A B \"$HOME *\" ", ShowState::Hide);
    ASSERT_TRUE(started);
    ASSERT_TRUE(started->waitForEnd(10s));
    EXPECT_EQ(output(), QStringList({m_dir.filePath("Windows Dir"), "/S", "/E", m_dir.path() + "\\KRVLOG.000",
                                     "HKEY_LOCAL_MACHINE\\A", "B", "$HOME *"}));
}

TEST_F(SpawnProcessStarterTest, AQuotedProgramPathIsTakenAsItStands)
{
    const auto started = m_starter.StartCommand("\"" + program() + "\" /I/S CONFCFG.001", ShowState::ShowMinimized);
    ASSERT_TRUE(started);
    ASSERT_TRUE(started->waitForEnd(10s));
    EXPECT_EQ(output(), QStringList({m_dir.filePath("Windows Dir"), "/I/S", "CONFCFG.001"}));
    // Quoted, the path must name the program by itself.
    EXPECT_FALSE(m_starter.StartCommand("\"" + m_dir.path() + "\\windows\" dir\\ECHO.SH", ShowState::Hide));
}

TEST_F(SpawnProcessStarterTest, AProgramThatCannotBeFoundOrRunFailsToStart)
{
    QFile::remove(file("plain"));
    ASSERT_TRUE(test::writeFile(file("plain"), "#!/bin/sh\n"));
    for (const QString& line : {m_dir.path() + "\\missing.exe /S", file("plain") + " x", m_dir.path() + " x",
                                QString("zephlane-no-such-program"), QString("   ")}) {
        SCOPED_TRACE(line.toStdString());
        EXPECT_FALSE(m_starter.StartCommand(line, ShowState::ShowMinimized));
    }
    // A bare name is looked for on PATH.
    const auto started = m_starter.StartCommand("true", ShowState::Hide);
    ASSERT_TRUE(started);
    EXPECT_TRUE(started->waitForEnd(10s));
}

TEST_F(SpawnProcessStarterTest, ReturnsAtOnceWaitsWithinItsLimitAndTheProgramOutlivesItsHandle)
{
    ASSERT_TRUE(test::writeFile(file("hold"), ""));
    auto started = m_starter.StartCommand(program() + " first", ShowState::Hide);
    ASSERT_TRUE(started);
    EXPECT_FALSE(started->waitForEnd(50ms));
    started.reset();

    QFile::remove(file("hold"));
    // The program leads a process group of its own; it has written its out file once that has ended.
    const QDeadlineTimer deadline(60000);
    pid_t program = 0;
    while (!(program = test::readFile(file("pid")).trimmed().toInt()) && !deadline.hasExpired())
        QThread::msleep(10);
    ASSERT_GT(program, 0);
    EXPECT_TRUE(test::waitForGroupEnd(program, deadline));
    EXPECT_EQ(output().value(1), "first");
}

} // namespace
} // namespace zl::platform
