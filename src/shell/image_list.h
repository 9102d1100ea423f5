#pragma once

#include <QIcon>
#include <QString>

namespace zl::shell {

// The program's button pictures, chosen by index from 1; a null icon when the list lacks the index.
QIcon ImageList1(int index);

// A picture of the program's own, by file name under the pictures folder ("flags/french.svg").
QIcon programPicture(const QString& name);

} // namespace zl::shell
