/*
 * Sets up the user that a UserProgramFixture test runs as. The constructor points the environment
 * at this user's temporary registry and folders, and builds the optimizer over the fixture's own
 * members. prepare() then fills the Windows directory and the registry before a test uses them.
 */
#include "user_program_fixture.h"

#include "optimizer/windows_directory_programs.h"
#include "stores/default_registry.h"

#include <QDir>
#include <QFileInfo>

namespace zl::test {

// Members start in header order, so m_dir exists before paths are taken from it, and m_kernel is
// filled before the optimizer takes *m_kernel. The restart callback only counts requests in
// m_restarts.
UserProgram::UserProgram(std::unique_ptr<platform::KernelSettings> kernel, const QString& windowsFolder)
    : m_windowsDir(m_dir.filePath(windowsFolder)), m_registryFile("ZEPHLANE_REGISTRY", m_registry.path().toUtf8()),
      m_winDir("WinDir", m_windowsDir.toUtf8()), m_dataHome("XDG_DATA_HOME", m_dir.filePath("data").toUtf8()),
      m_configHome("XDG_CONFIG_HOME", m_dir.filePath("config").toUtf8()), m_kernel(std::move(kernel)),
      m_optimizer({m_registryAccess, m_profiles, m_processes, *m_kernel, m_messages, m_language,
                   [this](std::int32_t) { return ++m_restarts > 0; }},
                  {m_windowsDir, ProgramFolder, ProgramFolder + "/zephlane"})
{
}

void UserProgram::prepare()
{
    ASSERT_TRUE(QFileInfo(ProgramFolder + "/zephlane-regedit").isExecutable());
    ASSERT_TRUE(QDir().mkpath(m_windowsDir));
    optimizer::linkWindowsDirectoryPrograms(m_windowsDir, ProgramFolder);
    // A new registry, as the program and the editor make it.
    stores::createDefaultKeys(m_registry.store());
    m_language.setLanguageFile("\\English.lng");
}

void UserProgram::enter() const
{
    qputenv("ZEPHLANE_REGISTRY", m_registry.path().toUtf8());
    qputenv("WinDir", m_windowsDir.toUtf8());
    qputenv("XDG_DATA_HOME", m_dir.filePath("data").toUtf8());
    qputenv("XDG_CONFIG_HOME", m_dir.filePath("config").toUtf8());
}

} // namespace zl::test
