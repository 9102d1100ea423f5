/*
 * Tests HelperKernelSettings: apply and restore start the helper through a pkexec found on PATH,
 * and current reads a setting's value without the helper. The fixture puts a fake pkexec script
 * first on PATH; it records its arguments one per line in the file arguments and exits with the
 * status written by answer().
 */
#include "platform/sysctl/helper_kernel_settings.h"
#include "support/files.h"
#include "support/scoped_variable.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace zl::platform {
namespace {

// pkexec as the program sees it: this one starts nothing, keeps its arguments and answers with the status
// it is given (126 when the administrator's password was not given). The real one needs polkit's daemon.
class ThroughPkexec : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(test::writeFile(m_dir.filePath("pkexec"),
                                    "#!/bin/sh\n"
                                    "printf '%s\\n' \"$@\" > \"$(dirname \"$0\")/arguments\"\n"
                                    "exit $(cat \"$(dirname \"$0\")/status\")\n"));
        // Owner read and execute only, which is enough for the script to run.
        ASSERT_TRUE(QFile::setPermissions(m_dir.filePath("pkexec"), QFile::ReadOwner | QFile::ExeOwner));
    }

    void answer(const char* status) { ASSERT_TRUE(test::writeFile(m_dir.filePath("status"), status)); }
    QByteArray arguments() const { return test::readFile(m_dir.filePath("arguments")); }

    QTemporaryDir m_dir;
    // Declared after m_dir because members are initialized in declaration order and this one reads
    // m_dir.path().
    const test::ScopedVariable m_path{"PATH", (m_dir.path() + ":" + qEnvironmentVariable("PATH")).toUtf8()};
    HelperKernelSettings m_kernel{"/usr/lib/zephlane/zephlane-sysctl", HelperKernelSettings::Launch::ThroughPkexec};
};

TEST_F(ThroughPkexec, TheHelperRunsByItsFullPathWithTheActionAndEachSettingAsOneArgument)
{
    answer("0");
    EXPECT_TRUE(m_kernel.apply({{"net.ipv4.tcp_sack", "1"}, {"net.ipv4.tcp_rmem", "4096 131072 6291456"}}));
    // The rmem value keeps its spaces on one line, so each key=value pair arrives as one argument.
    EXPECT_EQ(arguments(), "/usr/lib/zephlane/zephlane-sysctl\napply\nnet.ipv4.tcp_sack=1\n"
                           "net.ipv4.tcp_rmem=4096 131072 6291456\n");
    EXPECT_TRUE(m_kernel.restore({{"net.ipv4.ip_default_ttl", "64"}}));
    EXPECT_EQ(arguments(), "/usr/lib/zephlane/zephlane-sysctl\nrestore\nnet.ipv4.ip_default_ttl=64\n");
}

TEST_F(ThroughPkexec, ARefusedPasswordOrAHelperThatRefusesIsAFailure)
{
    for (const char* status : {"126", "127", "4"}) {
        answer(status);
        EXPECT_FALSE(m_kernel.apply({{"net.ipv4.tcp_sack", "1"}})) << status;
        // An empty restore list is also a failure under these statuses.
        EXPECT_FALSE(m_kernel.restore({})) << status;
    }
}

TEST(HelperKernelSettings, ReadsTheKernelsValuesAsOneLine)
{
    const HelperKernelSettings kernel("/nowhere/zephlane-sysctl");
    const auto rmem = kernel.current("net.ipv4.tcp_rmem");
    ASSERT_TRUE(rmem);
    EXPECT_EQ(rmem->split(' ').size(), 3) << rmem->toStdString();
    EXPECT_FALSE(kernel.current("net.ipv4.no_such_setting"));
    // A name built as a path with .. is refused rather than read.
    EXPECT_FALSE(kernel.current("net/../../etc/passwd"));
}

} // namespace
} // namespace zl::platform
