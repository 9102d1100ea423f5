#include "shell/optimizer_progress.h"

#include "optimizer/optimizer.h"
#include "stores/program_names.h"

#include <QCoreApplication>

namespace zl::shell {

OptimizerProgress::OptimizerProgress(optimizer::Optimizer& optimizer, QWidget* window)
    : QObject(window), m_window(window)
{
    connect(&optimizer, &optimizer::Optimizer::stepStarted, this, &OptimizerProgress::showStep);
    connect(&optimizer, &optimizer::Optimizer::finished, this, &OptimizerProgress::end);
}

void OptimizerProgress::showStep(const QString& text)
{
    if (!m_dialog) {
        // No cancel button: a step half done is worse than a step waited for.
        m_dialog = new QProgressDialog(text, QString(), 0, 0, m_window);
        m_dialog->setObjectName("optimizerProgress");
        m_dialog->setWindowTitle(stores::ProgramTitle);
        m_dialog->setWindowModality(Qt::NonModal);
        m_dialog->setMinimumDuration(0);
    }
    m_dialog->setLabelText(text);
    m_dialog->show();
}

void OptimizerProgress::end(bool endProgram)
{
    if (m_dialog)
        m_dialog->deleteLater();
    // The uninstaller has taken over: the program ends without another question.
    if (endProgram)
        QCoreApplication::quit();
}

} // namespace zl::shell
