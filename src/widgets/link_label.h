#pragma once

#include <QAbstractButton>

namespace zl::widgets {

// A text that acts as a link: drawn in its own font and text colour on a transparent background, pressed with
// the mouse or the keyboard, and named for screen readers by its text.
class LinkLabel final : public QAbstractButton {
    Q_OBJECT
public:
    LinkLabel(const QString& text, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace zl::widgets
