/*
 * Looks up the program's pictures in the resource tree. ImageList1 pads the index to two digits,
 * so 7 becomes buttons/07.svg.
 */
#include "shell/image_list.h"

#include <QFile>

namespace zl::shell {

QIcon programPicture(const QString& name)
{
    const QString path = ":/pictures/" + name;
    return QFile::exists(path) ? QIcon(path) : QIcon();
}

QIcon ImageList1(int index)
{
    return programPicture(QStringLiteral("buttons/%1.svg").arg(index, 2, 10, QLatin1Char('0')));
}

} // namespace zl::shell
