/*
 * Shows real Qt message boxes through WidgetMessageBoxes and checks that their standard buttons
 * read in the current language. The captions come from a callback that asks standardButtonTexts of
 * the Language. init builds a fresh registry with default keys, a RegistryAccess and a Language
 * for each test, and cleanup destroys them in reverse order. Each box is modal and blocks its
 * caller, so a test arms answerNextBox first. That sets a timer which waits for the box, records
 * what it shows and clicks the chosen button.
 */
#include "lang/language.h"
#include "lang/language_table.h"
#include "lang/standard_buttons.h"
#include "platform/session/widget_message_boxes.h"
#include "stores/default_registry.h"
#include "stores/registry_access.h"
#include "support/files.h"
#include "support/registry_written.h"
#include "support/temp_registry.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

using namespace zl;

// Real message boxes with the program's language files: the standard buttons read in the language of the
// question and follow a change of language.
class TestStandardButtons : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void questionSpeaksTheLanguage_data();
    void questionSpeaksTheLanguage();
    void buttonsFollowTheLanguageSwitch();
    void missingKeysLeaveTheToolkitsCaptions();

private:
    // The buttons are sorted, so a comparison does not depend on the order in which the box lays
    // them out.
    struct Seen {
        QString caption;
        QString text;
        QStringList buttons;
    };
    // Answers the next message box with the button of the given role and records what it showed.
    static void answerNextBox(QMessageBox::StandardButton answer, Seen& seen);
    void useLanguage(int code);

    // Held by pointer so init can rebuild them for every test. cleanup frees the Language first,
    // then the access, then the registry.
    std::unique_ptr<test::TempRegistry> m_registry;
    std::unique_ptr<stores::RegistryAccess> m_registryAccess;
    std::unique_ptr<lang::Language> m_language;
    // This one object lives across tests. init registers its button callback again each time
    // against the new Language.
    platform::WidgetMessageBoxes m_boxes;
};

void TestStandardButtons::init()
{
    m_registry = std::make_unique<test::TempRegistry>();
    stores::createDefaultKeys(m_registry->store());
    m_registryAccess = std::make_unique<stores::RegistryAccess>(m_registry->store());
    m_language = std::make_unique<lang::Language>(*m_registryAccess, ZEPHLANE_PROGRAM_DIR);
    // The lambda reads m_language each time it is called, so a language chosen later reaches the
    // next box that opens.
    m_boxes.setButtonTexts([this] { return lang::standardButtonTexts(*m_language); });
}

void TestStandardButtons::cleanup()
{
    m_language.reset();
    m_registryAccess.reset();
    m_registry.reset();
}

void TestStandardButtons::useLanguage(int code)
{
    // The Software key already exists, because init creates the default keys.
    test::written(m_registryAccess->SetDwordValue("HKEY_LOCAL_MACHINE\\Software", "Language", code));
    m_language->ResolveLanguage();
}

void TestStandardButtons::answerNextBox(QMessageBox::StandardButton answer, Seen& seen)
{
    // The timer has no parent and polls every 10 ms. The box only appears once askYesNo or warn
    // has entered its modal loop.
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, poll, [poll, answer, &seen] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // Any other modal widget, or none, means waiting for the next tick.
        if (!box)
            return;
        // deleteLater defers freeing the timer to the event loop, so the rest of this lambda can
        // still run.
        poll->deleteLater();
        poll->stop();
        seen.caption = box->windowTitle();
        seen.text = box->text();
        for (QAbstractButton* button : box->buttons())
            seen.buttons.append(button->text());
        seen.buttons.sort();
        // The click closes the box, and the blocked call then returns the answer for that role.
        QTest::mouseClick(box->button(answer), Qt::LeftButton);
    });
    poll->start(10);
}

void TestStandardButtons::questionSpeaksTheLanguage_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("yes");
    QTest::addColumn<QString>("no");
    QTest::addColumn<QString>("ok");
    // The & marks the mnemonic letter. Only Spanish renames OK, as "Aceptar".
    QTest::newRow("English") << 1 << "&Yes"
                             << "&No"
                             << "OK";
    QTest::newRow("Português (Brasil)") << 2 << "&Sim"
                                        << "&Não"
                                        << "OK";
    QTest::newRow("Svenska") << 3 << "&Ja"
                             << "&Nej"
                             << "OK";
    QTest::newRow("Français") << 4 << "&Oui"
                              << "&Non"
                              << "OK";
    QTest::newRow("Español") << 5 << "&Sí"
                             << "&No"
                             << "Aceptar";
    QTest::newRow("Português (Portugal)") << 6 << "&Sim"
                                          << "&Não"
                                          << "OK";
}

void TestStandardButtons::questionSpeaksTheLanguage()
{
    QFETCH(int, code);
    QFETCH(QString, yes);
    QFETCH(QString, no);
    QFETCH(QString, ok);
    useLanguage(code);
    const QString question = m_language->LanguageText("Msg1");
    QVERIFY(!question.isEmpty());

    // The caption stays the fixed "Mensagem"; the answers keep their meaning under their new names.
    for (const auto& [answer, expected] : {std::pair(QMessageBox::Yes, true), std::pair(QMessageBox::No, false)}) {
        Seen seen;
        answerNextBox(answer, seen);
        QCOMPARE(m_boxes.askYesNo("Mensagem", question), expected);
        QCOMPARE(seen.caption, QString("Mensagem"));
        QCOMPARE(seen.text, question);
        QStringList buttons{yes, no};
        buttons.sort();
        QCOMPARE(seen.buttons, buttons);
    }

    Seen notice;
    answerNextBox(QMessageBox::Ok, notice);
    m_boxes.warn("Zephlane", m_language->LanguageText("Msg6"));
    // warn shows a single OK button, in the chosen language.
    QCOMPARE(notice.buttons, QStringList{ok});
}

void TestStandardButtons::buttonsFollowTheLanguageSwitch()
{
    useLanguage(1);
    Seen english;
    answerNextBox(QMessageBox::No, english);
    m_boxes.askYesNo("Mensagem", "?");
    // Sorted, so "&No" comes before "&Yes".
    QCOMPARE(english.buttons, (QStringList{"&No", "&Yes"}));

    // A flag sets the file; the next box reads its buttons from it.
    m_language->setLanguageFile(QString::fromUtf8(lang::languageOfCode(3).file));
    Seen swedish;
    answerNextBox(QMessageBox::No, swedish);
    m_boxes.askYesNo("Mensagem", "?");
    QCOMPARE(swedish.buttons, (QStringList{"&Ja", "&Nej"}));
}

void TestStandardButtons::missingKeysLeaveTheToolkitsCaptions()
{
    // A language file without the button keys: the buttons keep Qt's own captions rather than going blank.
    QTemporaryDir folder;
    // This file has Msg1 but none of the button keys.
    QVERIFY(test::writeFile(folder.filePath("English.lng"), "[Language]\nMsg1=Continue?\n"));
    lang::Language bare(*m_registryAccess, folder.path());
    bare.setLanguageFile(QString::fromUtf8(lang::EnglishFile));
    platform::WidgetMessageBoxes boxes;
    boxes.setButtonTexts([&bare] { return lang::standardButtonTexts(bare); });
    Seen seen;
    answerNextBox(QMessageBox::Yes, seen);
    QVERIFY(boxes.askYesNo("Mensagem", bare.LanguageText("Msg1")));
    // Both buttons still have text, which means Qt's own captions were kept.
    QCOMPARE(seen.buttons.size(), 2);
    for (const QString& caption : seen.buttons)
        QVERIFY2(!caption.isEmpty(), "a button without a caption");
}

// Creates the QApplication that the message boxes need. The moc include is required because
// Q_OBJECT is declared in this file.
QTEST_MAIN(TestStandardButtons)
#include "test_standard_buttons.moc"
