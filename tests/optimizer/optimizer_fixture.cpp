#include "optimizer_fixture.h"

#include "support/files.h"

#include <QDir>

namespace zl::test {

OptimizerFixture::OptimizerFixture()
    : m_windowsDir(m_dir.filePath("windows")), m_programFolder(m_dir.filePath("program")),
      m_configHome("XDG_CONFIG_HOME", m_dir.filePath("config").toUtf8()),
      m_optimizer({m_general2, m_profiles, m_processes, m_kernel, m_messages, m_language,
                   [this](std::int32_t flags) {
                       m_journal.append(QStringLiteral("restart %1").arg(flags));
                       return true;
                   }},
                  {m_windowsDir, m_programFolder, m_programFolder + "/zephlane"})
{
    QDir().mkpath(m_windowsDir);
    QDir().mkpath(m_programFolder);
    EXPECT_TRUE(writeFile(windowsFile("win.ini"), WinIni));
    EXPECT_TRUE(writeFile(windowsFile("system.ini"), SystemIni));
    for (int n = 1; n <= 5; ++n)
        EXPECT_TRUE(writeFile(m_programFolder + QStringLiteral("/CONFCFG.00%1").arg(n),
                              QStringLiteral("REGEDIT4\r\n\r\n; file %1\r\n").arg(n).toLatin1()));
    EXPECT_TRUE(writeFile(m_programFolder + "/English.lng", "[Language]\r\n"
                                                            "Msg1=Optimize?\r\n"
                                                            "Msg2=Limits raised.\r\n"
                                                            "Msg3=Restart?\r\n"
                                                            "Msg4=Restore and remove?\r\n"));
    m_language.setLanguageFile("\\English.lng");
    m_messages.journal = &m_journal;
}

} // namespace zl::test
