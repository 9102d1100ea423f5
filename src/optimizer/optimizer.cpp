#include "optimizer/optimizer.h"

#include "lang/language.h"
#include "platform/session/message_boxes.h"
#include "stores/program_names.h"

#include <QCoreApplication>
#include <QThread>

namespace zl::optimizer {

namespace {

constexpr const char* QuestionCaption = "Mensagem";

// The texts the work may need, taken before it starts: the language is read on the window's thread only.
constexpr const char* WorkTexts[] = {"Msg2",  "Fail1", "Fail2", "Fail3", "Fail4", "Fail5",
                                     "Fail6", "Step1", "Step2", "Step3", "Step4", "Step5"};

} // namespace

Optimizer::Optimizer(Services services, Paths paths) : m_services(std::move(services)), m_paths(std::move(paths))
{
}

Optimizer::~Optimizer()
{
    // A run is never cut off half-way: the program waits for its work to end, answering what the work still asks
    // of this thread meanwhile. The window is gone by now: nothing more is shown or asked.
    m_closing = true;
    for (QThread* worker : findChildren<QThread*>()) {
        disconnect(worker, &QThread::finished, this, nullptr);
        while (!worker->wait(50))
            QCoreApplication::processEvents();
    }
}

bool Optimizer::AskYesNo(const QString& key) const
{
    return m_services.messages.askYesNo(QuestionCaption, m_services.language.LanguageText(key));
}

QString Optimizer::text(const char* key) const
{
    if (QThread::currentThread() == thread())
        return m_services.language.LanguageText(QString::fromLatin1(key));
    return m_texts.value(QString::fromLatin1(key));
}

void Optimizer::beginStep(const char* key)
{
    emit stepStarted(text(key));
}

void Optimizer::informFromWork(const QString& message)
{
    QMetaObject::invokeMethod(
        this,
        [this, &message] {
            if (!m_closing)
                m_services.messages.inform(stores::ProgramTitle, message);
        },
        QThread::currentThread() == thread() ? Qt::DirectConnection : Qt::BlockingQueuedConnection);
}

void Optimizer::runApart(std::function<void()> work, std::function<bool()> end)
{
    m_busy = true;
    m_texts.clear();
    for (const char* key : WorkTexts)
        m_texts.insert(QString::fromLatin1(key), m_services.language.LanguageText(QString::fromLatin1(key)));
    QThread* worker = QThread::create(std::move(work));
    worker->setParent(this);
    connect(worker, &QThread::finished, this, [this, worker, end = std::move(end)] {
        worker->deleteLater();
        const bool endProgram = end();
        m_busy = false;
        emit finished(endProgram);
    });
    worker->start();
}

void Optimizer::tellFailures(const char* headingKey, const StepFailures& failures) const
{
    const lang::Language& language = m_services.language;
    m_services.messages.warn(stores::ProgramTitle,
                             failureReport(language.LanguageText(headingKey), failures, language.spacing()));
}

} // namespace zl::optimizer
