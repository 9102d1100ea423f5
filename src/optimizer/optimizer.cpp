#include "optimizer/optimizer.h"

#include "lang/language.h"
#include "platform/session/message_boxes.h"

namespace zl::optimizer {

namespace {
constexpr const char* QuestionCaption = "Mensagem";
} // namespace

Optimizer::Optimizer(Services services, Paths paths) : m_services(std::move(services)), m_paths(std::move(paths))
{
}

bool Optimizer::AskYesNo(const QString& key) const
{
    return m_services.messages.askYesNo(QuestionCaption, m_services.language.LanguageText(key));
}

std::unique_ptr<platform::StartedProcess> Optimizer::StartCommand(const QString& commandLine,
                                                                  platform::ShowState showState) const
{
    return m_services.processes.StartCommand(commandLine, showState);
}

} // namespace zl::optimizer
