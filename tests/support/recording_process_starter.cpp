/*
 * StartCommand journals the start and returns a RecordedProcess that writes to the same journal,
 * so each wait appears after its start, in call order.
 */
#include "support/recording_process_starter.h"

namespace zl::test {

namespace {

// Stands in for a started program and keeps its own copy of the command line to name it when it is
// waited for.
class RecordedProcess final : public platform::StartedProcess {
public:
    RecordedProcess(QString commandLine, QStringList& journal)
        : m_commandLine(std::move(commandLine)), m_journal(journal)
    {
    }

    // The timeout is ignored: the wait never blocks and always reports that the program has ended.
    bool waitForEnd(std::chrono::milliseconds) override
    {
        m_journal.append("wait " + m_commandLine);
        return true;
    }

    bool succeeded() const override { return true; }

private:
    QString m_commandLine;
    QStringList& m_journal;
};

} // namespace

RecordingProcessStarter::RecordingProcessStarter(QStringList& journal) : m_journal(journal)
{
}

std::unique_ptr<platform::StartedProcess> RecordingProcessStarter::StartCommand(const QString& commandLine,
                                                                                platform::ShowState showState)
{
    // The show state is written as its integer value, e.g. "start 1 prog.exe" for a state whose
    // value is 1.
    m_journal.append(QStringLiteral("start %1 %2").arg(static_cast<int>(showState)).arg(commandLine));
    return std::make_unique<RecordedProcess>(commandLine, m_journal);
}

} // namespace zl::test
