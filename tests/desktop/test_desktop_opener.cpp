/*
 * Checks that DesktopUrlOpener passes a web address or a local file to the desktop's default
 * handler as exactly one argument. initTestCase writes a recording script and registers it as the
 * default for text files and https links in the test's own XDG folders. It then points the
 * environment at those folders. Each case removes the old record, opens its target, waits for a
 * new record and compares the arguments in it.
 */
#include "platform/session/desktop_url_opener.h"
#include "support/files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

using namespace zl;

// The real opener on an X display: Qt hands the address to xdg-open, which starts the desktop's default
// handler for it. Here that handler is a small script, made the default for text files and web pages in
// this test's own settings folders, that writes down the arguments it was given.
class TestDesktopOpener : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void handlerGetsTheTargetAsOneArgument_data();
    void handlerGetsTheTargetAsOneArgument();

private:
    QStringList handlerArguments();

    QTemporaryDir m_dir;
};

void TestDesktopOpener::initTestCase()
{
    QVERIFY(m_dir.isValid());
    const QString record = m_dir.filePath("record");
    const QString opened = m_dir.filePath("opened");
    // The script writes to a .part file and then renames it, so the test never reads a record that
    // is only half written. "$#" is written first, so the number of arguments is checked as well.
    QVERIFY(test::writeFile(record, ("#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '" + opened + ".part' && mv '" +
                                     opened + ".part' '" + opened + "'\n")
                                        .toUtf8()));
    QVERIFY(QFile::setPermissions(record, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    QVERIFY(QDir().mkpath(m_dir.filePath("data/applications")));
    // In the Exec line, %u makes the launcher pass the target as a single argument.
    QVERIFY(test::writeFile(m_dir.filePath("data/applications/zl-recorder.desktop"),
                            ("[Desktop Entry]\nType=Application\nName=Recorder\nNoDisplay=true\nExec=" + record +
                             " %u\nMimeType=text/plain;x-scheme-handler/https;\n")
                                .toUtf8()));
    QVERIFY(QDir().mkpath(m_dir.filePath("config")));
    QVERIFY(test::writeFile(
        m_dir.filePath("config/mimeapps.list"),
        "[Default Applications]\ntext/plain=zl-recorder.desktop\nx-scheme-handler/https=zl-recorder.desktop\n"));
    // The environment is set before anything is opened, so xdg-open finds this handler and this
    // list of defaults in the test's folders rather than the user's.
    qputenv("XDG_DATA_HOME", m_dir.filePath("data").toUtf8());
    qputenv("XDG_CONFIG_HOME", m_dir.filePath("config").toUtf8());
    // A command hidden in the name would run in this folder.
    QVERIFY(QDir::setCurrent(m_dir.path()));
}

void TestDesktopOpener::handlerGetsTheTargetAsOneArgument_data()
{
    QTest::addColumn<QString>("document");
    QTest::addColumn<QUrl>("address");
    QTest::addColumn<QString>("argument");
    const QUrl web("https://zephlane.example/translator.asp?p=Swedish&x=1");
    QTest::newRow("web page") << QString() << web << web.toString();
    QTest::newRow("document") << "English.txt" << QUrl() << "English.txt";
    QTest::newRow("document with shell characters")
        << "a b;$(touch pwned)'&`id`.txt" << QUrl() << "a b;$(touch pwned)'&`id`.txt";
}

void TestDesktopOpener::handlerGetsTheTargetAsOneArgument()
{
    QFETCH(QString, document);
    QFETCH(QUrl, address);
    QFETCH(QString, argument);
    if (!document.isEmpty()) {
        QVERIFY(test::writeFile(m_dir.filePath(document), "Det1=System\n"));
        // A document row becomes the file URL of a real file in the temporary folder, and its
        // expected argument becomes that file's full path.
        address = QUrl::fromLocalFile(m_dir.filePath(document));
        argument = m_dir.filePath(argument);
    }
    // The record of an earlier row is removed, so the wait below sees only this row's record.
    QFile::remove(m_dir.filePath("opened"));

    platform::DesktopUrlOpener().open(address, nullptr);
    // Waits up to 20 seconds, because xdg-open starts the handler in another process.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(m_dir.filePath("opened")), 20000);
    // Expects a count of 1 followed by the target, so a target split into several arguments fails
    // here.
    QCOMPARE(handlerArguments(), (QStringList{"1", argument}));
    // This marker file would exist if a shell had run the $(...) in the name within the current
    // folder.
    QVERIFY(!QFile::exists(m_dir.filePath("pwned")));
}

QStringList TestDesktopOpener::handlerArguments()
{
    QString text = QString::fromUtf8(test::readFile(m_dir.filePath("opened")));
    // Drops the final newline that printf wrote, so split gives no trailing empty entry.
    text.chop(1);
    return text.split('\n');
}

QTEST_MAIN(TestDesktopOpener)
#include "test_desktop_opener.moc"
