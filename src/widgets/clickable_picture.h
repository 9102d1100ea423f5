#pragma once

#include <QAbstractButton>

namespace zl::widgets {

// A picture that acts as a button: drawn to fill its place, pressed with the mouse or the keyboard,
// and named for screen readers by its accessible name.
class ClickablePicture final : public QAbstractButton {
    Q_OBJECT
public:
    ClickablePicture(const QIcon& picture, const QString& accessibleName, QWidget* parent);

    // The name screen readers say, also shown as the tool tip.
    void setName(const QString& name);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace zl::widgets
