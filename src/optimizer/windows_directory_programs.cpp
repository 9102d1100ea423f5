#include "optimizer/windows_directory_programs.h"

#include "optimizer/command_lines.h"
#include "platform/files/native_path.h"

#include <QFile>
#include <QFileInfo>

#include <filesystem>

namespace zl::optimizer {

namespace {

struct LinkedProgram {
    const char* name;    // in the Windows directory
    const char* program; // in the program folder
};

constexpr LinkedProgram LinkedPrograms[] = {
    {RegistryEditorName, RegistryEditorFile},
    {UninstallerFile, UninstallerFile},
};

void provideLink(const QString& windowsDir, const QString& name, const QString& target)
{
    // Names resolve regardless of case, as the command lines name the editor "REGEDIT.EXE" too.
    const QString existing = platform::nativePath(windowsDir + "\\" + name);
    const QFileInfo info(existing);
    if (info.isSymLink() && info.symLinkTarget() == target)
        return;
    if (info.exists() && !info.isSymLink())
        return;
    // A new link takes the old one's place in one step.
    namespace fs = std::filesystem;
    const fs::path link =
        QFile::encodeName(info.isSymLink() ? existing : existing.section(u'/', 0, -2) + "/" + name).toStdString();
    fs::path fresh = link;
    fresh += ".new";
    std::error_code error;
    fs::remove(fresh, error);
    fs::create_symlink(QFile::encodeName(target).toStdString(), fresh, error);
    if (!error)
        fs::rename(fresh, link, error);
    if (error)
        fs::remove(fresh, error);
}

} // namespace

void linkWindowsDirectoryPrograms(const QString& windowsDir, const QString& programFolder)
{
    for (const LinkedProgram& linked : LinkedPrograms) {
        const QString target = programFolder + "/" + linked.program;
        if (QFileInfo(target).isFile())
            provideLink(windowsDir, linked.name, target);
    }
}

} // namespace zl::optimizer
