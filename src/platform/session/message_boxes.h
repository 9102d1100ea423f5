#pragma once

#include <QString>

namespace zl::platform {

// Modal messages to the user. The widget implementation shows real message boxes; tests record them.
class MessageBoxes {
public:
    virtual ~MessageBoxes() = default;

    // An OK box with a warning icon, for trouble the user should know about.
    virtual void warn(const QString& caption, const QString& text) = 0;
    // An OK box with an information icon.
    virtual void inform(const QString& caption, const QString& text) = 0;
    // A question with the buttons Yes and No; true when the user chose Yes.
    virtual bool askYesNo(const QString& caption, const QString& text) = 0;
};

} // namespace zl::platform
