// The home page's language flags and the two pictures for translators.

#include "desktop/tray_icon.h"
#include "lang/language.h"
#include "lang/language_table.h"
#include "lang/translation_template.h"
#include "platform/session/message_boxes.h"
#include "platform/system/system_facts.h"
#include "shell/main_window.h"
#include "stores/program_names.h"
#include "stores/registry_access.h"
#include "stores/web_addresses.h"
#include "widgets/clickable_picture.h"
#include "widgets/controls.h"

#include <QLabel>

namespace zl::shell {

void MainWindow::SwitchLanguage(std::int32_t code)
{
    m_language.setLanguageFile(QString::fromUtf8(lang::languageOfCode(code).file));
    // Where the code cannot be stored the switch still holds for this run, and the user learns why it will not
    // come back at the next start.
    if (m_registry.SetDwordValue(stores::SoftwareKey, lang::LanguageValueName, code) != platform::RegistryStatus::Ok)
        tellRefusedSetting();
    applySystemSummary();
    widgets::setCaption(m_languageHeadingLabel, m_language.LanguageText("Det3"));
    // The buttons, then the headings; the language heading is already set.
    applyCaptions();
    applyWindowCaption();
    namePictures();
    // The connection text follows at the next tick, the optimization page when it is next shown.
}

void MainWindow::tellRefusedSetting()
{
    m_messages.warn(stores::ProgramTitle,
                    m_language.spacing().afterColon(stores::SoftwareKey, m_language.LanguageText("Fail6")));
}

void MainWindow::OpenTranslatorPage()
{
    // A code that cannot be read is taken as English, as any other number is.
    const stores::DwordRead stored = m_registry.GetDwordValue(stores::SoftwareKey, lang::LanguageValueName);
    std::int32_t code = 1;
    for (const lang::LanguageEntry& entry : lang::languageTable()) {
        if (stored.equals(entry.code).value_or(false))
            code = entry.code;
    }
    m_trayIcon.ShellOpen(this, QString(stores::TranslatorPage) + u'?' +
                                   QString::fromUtf8(lang::languageOfCode(code).translatorQuery));
}

void MainWindow::OpenTranslationTemplate()
{
    using Outcome = lang::TemplateCopy::Outcome;
    const lang::TemplateCopy copy =
        lang::copyTranslationTemplate(m_language.programFolder(), platform::system_facts::userDataFolder());
    if (copy.outcome == Outcome::Made) {
        m_trayIcon.ShellOpen(this, copy.paths.front());
        return;
    }
    // Rather than open a stale copy or none, say what went wrong and where.
    const char* key = copy.outcome == Outcome::EnglishMissing ? "Tran3" : "Tran4";
    m_messages.warn(stores::ProgramTitle, m_language.LanguageText(key) + "\n\n" + copy.paths.join('\n'));
}

void MainWindow::namePictures()
{
    struct Naming {
        const char* control;
        const char* key;
        const char* fallback; // so that a picture is never left without a name
    };
    QList<Naming> namings;
    for (const lang::LanguageEntry& entry : lang::languageTable())
        namings.append({entry.flagControl, entry.flagKey, entry.nativeName});
    namings.append({"translatorPagePicture", "Tran1", "Translator page"});
    namings.append({"translationTemplatePicture", "Tran2", "Translation template"});
    for (const Naming& naming : namings) {
        const QString text = m_language.LanguageText(naming.key);
        if (auto* picture = m_homePage->findChild<widgets::ClickablePicture*>(naming.control))
            picture->setName(text.isEmpty() ? QString::fromUtf8(naming.fallback) : text);
    }
}

} // namespace zl::shell
