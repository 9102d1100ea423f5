#pragma once

class QToolButton;
class QWidget;

namespace zl::shell {

// A command button of the program's windows: 1335 × 615 units at the given place, its picture above its
// caption, with the hand pointer.
QToolButton* makePictureButton(QWidget* parent, const char* name, int left, int top);

} // namespace zl::shell
