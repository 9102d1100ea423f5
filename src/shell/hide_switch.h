#pragma once

#include <QString>
#include <QStringList>

namespace zl::shell {

// The argument text: everything after the program's path, the arguments joined by single blanks.
QString argumentText(const QStringList& arguments);

// Start-up ends hidden only when the argument text is exactly "/HIDE" or, in the Linux spelling, "--hide".
bool isHideSwitch(const QString& argumentText);

} // namespace zl::shell
