/*
 * Counts the program as installed by its package only when the marker named by
 * ZEPHLANE_PACKAGE_MARKER is a file in the folder; a folder of that name does not count.
 */
#include "platform/uninstall/package_installation.h"

#include <QFileInfo>

namespace zl::platform {

bool installedFromPackage(const QString& programFolder)
{
    return QFileInfo(programFolder + "/" + ZEPHLANE_PACKAGE_MARKER).isFile();
}

} // namespace zl::platform
