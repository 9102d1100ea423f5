/*
 * Passes each address unchanged to QDesktopServices, which picks the desktop's handler.
 */
#include "platform/session/desktop_url_opener.h"

#include <QDesktopServices>
#include <QUrl>

namespace zl::platform {

void DesktopUrlOpener::open(const QUrl& address, QWidget* /*owner*/)
{
    QDesktopServices::openUrl(address);
}

} // namespace zl::platform
