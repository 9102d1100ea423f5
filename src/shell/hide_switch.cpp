/*
 * Joins the arguments after the program path and checks the result against the two exact hide
 * switches.
 */
#include "shell/hide_switch.h"

namespace zl::shell {

QString argumentText(const QStringList& arguments)
{
    return arguments.mid(1).join(' ');
}

bool isHideSwitch(const QString& argumentText)
{
    return argumentText == QLatin1String("/HIDE") || argumentText == QLatin1String("--hide");
}

} // namespace zl::shell
