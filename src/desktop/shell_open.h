#pragma once

#include <QString>
#include <QUrl>

namespace zl::desktop {

// The address a target text stands for: a path (absolute, or relative to the current folder) becomes a
// file address, a text with a scheme ("https:", "mailto:") is taken as it is. Empty when there is nothing
// to open.
QUrl shellOpenAddress(const QString& target);

} // namespace zl::desktop
