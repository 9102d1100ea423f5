/*
 * Turns a target text into an address with shellOpenAddress, and TrayIcon::ShellOpen passes any
 * valid result to the opener.
 */
#include "desktop/shell_open.h"

#include "desktop/tray_icon.h"
#include "platform/session/url_opener.h"

#include <QDir>
#include <QFileInfo>

namespace zl::desktop {

QUrl shellOpenAddress(const QString& target)
{
    if (target.trimmed().isEmpty())
        return {};
    // Checked before parsing as an address, so a path is never read as a scheme; cleanPath folds
    // steps like "a/../b".
    if (QDir::isAbsolutePath(target))
        return QUrl::fromLocalFile(QDir::cleanPath(target));
    const QUrl address(target);
    if (address.isValid() && !address.scheme().isEmpty())
        return address;
    // A relative text such as "notes.txt" resolves against the current working folder.
    return QUrl::fromLocalFile(QFileInfo(target).absoluteFilePath());
}

void TrayIcon::ShellOpen(QWidget* window, const QString& target)
{
    const QUrl address = shellOpenAddress(target);
    if (address.isValid())
        m_opener.open(address, window);
}

} // namespace zl::desktop
