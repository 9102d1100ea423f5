#pragma once

#include "platform/processes/process_starter.h"

#include <QStringList>
#include <functional>

namespace zl::test {

// Starts nothing: adds "start <show state> <command line>" to a journal for each start, and
// "wait <command line>" when the caller waits for it. A start succeeds unless starts says otherwise.
class RecordingProcessStarter final : public platform::ProcessStarter {
public:
    explicit RecordingProcessStarter(QStringList& journal);

    std::unique_ptr<platform::StartedProcess> StartCommand(const QString& commandLine,
                                                           platform::ShowState showState) override;

    std::function<bool(const QString& commandLine)> starts;
    // Whether a started program ends with success; all do unless this says otherwise.
    std::function<bool(const QString& commandLine)> succeeds;

private:
    QStringList& m_journal;
};

} // namespace zl::test
