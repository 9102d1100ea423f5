#pragma once

#include <QString>

namespace zl::platform {

// The captions of the standard buttons of a message box, in the program's language. An empty text leaves the
// toolkit's own caption.
struct StandardButtonTexts {
    QString yes;
    QString no;
    QString ok;
    QString cancel;
};

} // namespace zl::platform
