#pragma once

#include "platform/processes/process_starter.h"

#include <QStringList>

namespace zl::test {

// Starts nothing: adds "start <show state> <command line>" to a journal for each start, and
// "wait <command line>" when the caller waits for it. Every start succeeds, and every program ends with success.
class RecordingProcessStarter final : public platform::ProcessStarter {
public:
    explicit RecordingProcessStarter(QStringList& journal);

    std::unique_ptr<platform::StartedProcess> StartCommand(const QString& commandLine,
                                                           platform::ShowState showState) override;

private:
    QStringList& m_journal;
};

} // namespace zl::test
