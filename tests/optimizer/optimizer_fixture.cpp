/*
 * Builds the shared test optimizer. It lays out temporary Windows and program folders and fills
 * them with the two profile files, five registry configuration files and an English language file.
 * It then wires the optimizer to recording stores that all append to m_journal. The restart
 * callback also writes to that journal and reports success, so tests see the restart flags without
 * anything being restarted. Members are initialised in declaration order, so m_dir exists before
 * the folder paths derived from it, and m_journal exists before the recorders that take it by
 * reference.
 */
#include "optimizer_fixture.h"

#include "support/files.h"

#include <QDir>

namespace zl::test {

OptimizerFixture::OptimizerFixture()
    : m_windowsDir(m_dir.filePath("windows")), m_programFolder(m_dir.filePath("program")),
      m_configHome("XDG_CONFIG_HOME", m_dir.filePath("config").toUtf8()),
      m_optimizer({m_registryAccess, m_profiles, m_processes, m_kernel, m_messages, m_language,
                   [this](std::int32_t flags) {
                       // The restart is recorded as "restart <flags>"; the apply tests expect
                       // "restart 2" as the last journal line when the user agrees.
                       m_journal.append(QStringLiteral("restart %1").arg(flags));
                       // Returning true tells the optimizer the restart went ahead;
                       // ARestartThatFailsEndsTheApplySilently builds its own optimizer whose
                       // callback returns false.
                       return true;
                   }},
                  {m_windowsDir, m_programFolder, m_programFolder + "/zephlane"})
{
    // Both folders must exist before the profile, configuration and language files below can be
    // written into them.
    QDir().mkpath(m_windowsDir);
    QDir().mkpath(m_programFolder);
    // The profile files start as exactly WinIni and SystemIni, so tests can compare them byte for
    // byte with the backups and with the files after a refused write.
    EXPECT_TRUE(writeFile(windowsFile("win.ini"), WinIni));
    EXPECT_TRUE(writeFile(windowsFile("system.ini"), SystemIni));
    // Each configuration file sets one value of its own, so that its import shows in the journal.
    for (int n = 1; n <= 5; ++n)
        EXPECT_TRUE(writeFile(m_programFolder + QStringLiteral("/CONFCFG.00%1").arg(n),
                              QStringLiteral("REGEDIT4\r\n\r\n; file %1\r\n[HKEY_LOCAL_MACHINE\\Software]\r\n"
                                             "\"Conf\"=dword:%2\r\n")
                                  .arg(n)
                                  .arg(n, 8, 10, QLatin1Char('0'))
                                  .toLatin1()));
    // The optimizer looks up its texts by these Msg, Fail and Step keys, and the tests match
    // journal lines and warnings against these English strings; for example, the restart question
    // shows Msg3's "Restart?".
    EXPECT_TRUE(writeFile(m_programFolder + "/English.lng", "[Language]\r\n"
                                                            "Msg1=Optimize?\r\n"
                                                            "Msg2=Limits raised.\r\n"
                                                            "Msg3=Restart?\r\n"
                                                            "Msg4=Restore and remove?\r\n"
                                                            "Msg5=Not put back:\r\n"
                                                            "Msg6=Not done:\r\n"
                                                            "Msg7=Not saved:\r\n"
                                                            "Msg8=Remove it with the package manager.\r\n"
                                                            "Msg9=Restore and stop starting?\r\n"
                                                            "Fail1=damaged\r\n"
                                                            "Fail2=editor failed\r\n"
                                                            "Fail3=kernel unchanged\r\n"
                                                            "Fail4=missing\r\n"
                                                            "Fail5=not written\r\n"
                                                            "Fail6=registry refused\r\n"
                                                            "Step1=Saving\r\n"
                                                            "Step2=Writing\r\n"
                                                            "Step3=Tuning the kernel\r\n"
                                                            "Step4=Putting back\r\n"
                                                            "Step5=Putting the kernel back\r\n"));
    // The name takes a leading backslash, in the same form as "\\win.ini" in the journal;
    // m_language was built with the program folder, where this file was just written.
    m_language.setLanguageFile("\\English.lng");
    // From here on, message boxes log into the same journal, so their "ask", "inform" and "warn"
    // lines fall in order among the registry and profile writes.
    m_messages.journal = &m_journal;
}

} // namespace zl::test
