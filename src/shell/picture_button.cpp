/*
 * Builds one command button of a fixed size at the given place, with its picture above its caption
 * and the hand pointer.
 */
#include "shell/picture_button.h"

#include "shell/twips.h"

#include <QToolButton>

namespace zl::shell {

QToolButton* makePictureButton(QWidget* parent, const char* name, int left, int top)
{
    constexpr int ButtonWidth = 1335;
    constexpr int ButtonHeight = 615;
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setGeometry(twipsRect(left, top, ButtonWidth, ButtonHeight));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setIconSize(QSize(20, 20));
    button->setCursor(Qt::PointingHandCursor);
    // With StrongFocus the button takes the focus both by Tab and by a click.
    button->setFocusPolicy(Qt::StrongFocus);
    return button;
}

} // namespace zl::shell
