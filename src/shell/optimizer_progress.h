#pragma once

#include <QPointer>
#include <QProgressDialog>

namespace zl::optimizer {
class Optimizer;
}

namespace zl::shell {

// While the optimizer works, a dialog beside the window names the step under way. The window goes on
// meanwhile: its graph, its tray picture and its other buttons answer; the optimizer itself starts nothing
// else until its run has ended. When a restore has handed over to the uninstaller, the program ends.
class OptimizerProgress : public QObject {
    Q_OBJECT

public:
    OptimizerProgress(optimizer::Optimizer& optimizer, QWidget* window);

private:
    void showStep(const QString& text);
    void end(bool endProgram);

    QWidget* m_window;
    QPointer<QProgressDialog> m_dialog;
};

} // namespace zl::shell
