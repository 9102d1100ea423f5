/*
 * Checks what prepareRegistry does to the registry database at start. A new file, even one in a
 * missing folder, is created and given a language code taken from the locale. A damaged file is
 * reported once and left untouched. Start opens the store and runs prepareRegistry in its
 * constructor, and reopening the same path shows what persisted. The locale is read only for a new
 * file, so a later locale never replaces a stored code.
 */
#include "platform/registry/sqlite_registry_store.h"
#include "shell/registry_startup.h"
#include "stores/registry_access.h"
#include "support/files.h"
#include "support/recording_message_boxes.h"
#include "support/scoped_variable.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zl;

namespace {

constexpr const char* SoftwareKey = "HKEY_LOCAL_MACHINE\\Software";

// Members are built in declaration order, so messages and store exist before registry wraps the
// store and before the constructor body calls prepareRegistry.
struct Start {
    test::RecordingMessageBoxes messages;
    platform::SqliteRegistryStore store;
    stores::RegistryAccess registry{store};

    explicit Start(const QString& path) : store(path) { shell::prepareRegistry(store, messages); }
};

} // namespace

TEST(RegistryStartup, NewFileGetsTheKeysForTheProgramsValues)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("new/registry.db");
    {
        Start first(path);
        EXPECT_TRUE(first.messages.shown.isEmpty());
        // This write must reach the file, because the second Start reopens the same path only
        // after the first has been destroyed.
        EXPECT_EQ(first.registry.SetDwordValue(SoftwareKey, "Language", 5), platform::RegistryStatus::Ok);
    }
    Start again(path);
    EXPECT_EQ(again.registry.GetDwordValue(SoftwareKey, "Language"), stores::DwordRead::number(5));
    EXPECT_TRUE(again.messages.shown.isEmpty());
}

TEST(RegistryStartup, DamagedFileIsReportedOnceAndLeftAlone)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("registry.db");
    // A text line followed by 5000 control bytes gives a file the store treats as damaged rather
    // than as empty or new.
    const QByteArray garbage = "this is not a registry\n" + QByteArray(5000, '\x17');
    ASSERT_TRUE(test::writeFile(path, garbage));

    Start start(path);
    ASSERT_EQ(start.messages.shown.size(), 1);
    EXPECT_TRUE(start.messages.shown[0].text.contains(path)) << start.messages.shown[0].text.toStdString();

    // The program runs on: reads fail, writes go nowhere, and nothing more is said.
    EXPECT_TRUE(start.registry.GetDwordValue(SoftwareKey, "Language").isFailure());
    EXPECT_EQ(start.registry.SetDwordValue(SoftwareKey, "Language", 1), platform::RegistryStatus::Unavailable);
    EXPECT_EQ(start.messages.shown.size(), 1);
    // The byte-for-byte compare shows that startup neither repaired nor overwrote the damaged
    // file.
    EXPECT_EQ(test::readFile(path), garbage);
}

namespace {

// The locale as the environment gives it: each variable a value, an empty text, or unset (null).
struct Locale {
    const char* lcAll;
    const char* lcMessages;
    const char* lang;
};

struct LocaleEnvironment {
    explicit LocaleEnvironment(const Locale& locale)
        : lcAll("LC_ALL", value(locale.lcAll)), lcMessages("LC_MESSAGES", value(locale.lcMessages)),
          lang("LANG", value(locale.lang))
    {
    }
    // A null pointer leaves the variable unset. An empty text is passed on as an empty value,
    // which the locale lookup skips just as it skips an unset variable.
    static std::optional<QByteArray> value(const char* text)
    {
        return text ? std::optional(QByteArray(text)) : std::nullopt;
    }

    test::ScopedVariable lcAll, lcMessages, lang;
};

} // namespace

TEST(RegistryStartup, NewFileStoresTheLanguageOfTheUsersLocale)
{
    // Codeset and modifier suffixes are ignored, and Portuguese depends on the territory: pt_BR
    // gives 2, while pt_PT and pt_AO give 6. Languages outside the table, such as de_DE and ja_JP,
    // fall back to 1. A malformed name like 12_34 stores nothing.
    const std::pair<Locale, std::optional<int>> cases[] = {
        {{nullptr, nullptr, "en_US.UTF-8"}, 1},
        {{nullptr, nullptr, "pt_BR.UTF-8"}, 2},
        {{nullptr, nullptr, "sv_SE.UTF-8"}, 3},
        {{nullptr, nullptr, "fr_CA"}, 4},
        {{nullptr, nullptr, "es_ES@euro"}, 5},
        {{nullptr, nullptr, "pt_PT.UTF-8"}, 6},
        {{nullptr, nullptr, "pt_AO"}, 6},
        {{nullptr, nullptr, "de_DE.UTF-8"}, 1},
        {{nullptr, nullptr, "ja_JP.eucJP"}, 1},
        // The C and POSIX locales, and no locale at all, give English messages.
        {{nullptr, nullptr, "C.UTF-8"}, 1},
        {{nullptr, nullptr, "POSIX"}, 1},
        {{nullptr, nullptr, nullptr}, 1},
        {{"", "", ""}, 1},
        {{nullptr, nullptr, "12_34"}, std::nullopt},
        // The first of LC_ALL, LC_MESSAGES and LANG that is set and not empty decides.
        {{"fr_FR.UTF-8", "es_ES.UTF-8", "sv_SE.UTF-8"}, 4},
        {{"", "es_ES.UTF-8", "sv_SE.UTF-8"}, 5},
        {{nullptr, "", "sv_SE.UTF-8"}, 3},
        {{"C", "es_ES.UTF-8", "sv_SE.UTF-8"}, 1},
    };
    // Each case gets its own new folder, so the file is always new and its locale is read. With
    // one shared file, only the first case would store a code.
    for (const auto& [locale, code] : cases) {
        const LocaleEnvironment environment(locale);
        QTemporaryDir folder;
        Start start(folder.filePath("registry.db"));
        const auto label = std::string(locale.lcAll ? locale.lcAll : "-") + " / " +
                           (locale.lcMessages ? locale.lcMessages : "-") + " / " + (locale.lang ? locale.lang : "-");
        EXPECT_EQ(start.registry.GetDwordValue(SoftwareKey, "Language"),
                  code ? stores::DwordRead::number(*code) : stores::DwordRead::failure())
            << label;
        EXPECT_TRUE(start.messages.shown.isEmpty()) << label;
    }
}

TEST(RegistryStartup, LaterLocaleNeverOverridesTheStoredLanguage)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("registry.db");
    {
        const LocaleEnvironment french({nullptr, nullptr, "fr_FR.UTF-8"});
        Start first(path);
        EXPECT_EQ(first.registry.GetDwordValue(SoftwareKey, "Language"), stores::DwordRead::number(4));
    }
    {
        const LocaleEnvironment spanish({"es_ES.UTF-8", nullptr, nullptr});
        Start again(path);
        EXPECT_EQ(again.registry.GetDwordValue(SoftwareKey, "Language"), stores::DwordRead::number(4));
        // A flag click later on stores its own code, which the locale leaves alone as well.
        EXPECT_EQ(again.registry.SetDwordValue(SoftwareKey, "Language", 3), platform::RegistryStatus::Ok);
    }
    // The third start still reads 3 under an English locale: a code already in the file is kept,
    // whether the locale or a later write put it there.
    const LocaleEnvironment english({nullptr, nullptr, "en_GB.UTF-8"});
    Start third(path);
    EXPECT_EQ(third.registry.GetDwordValue(SoftwareKey, "Language"), stores::DwordRead::number(3));

    // A first start with a locale that names no language stores nothing, and a locale found later does not fill
    // it in.
    const QString unset = folder.filePath("unset.db");
    {
        const LocaleEnvironment none({nullptr, nullptr, "12_34"});
        Start first(unset);
    }
    Start later(unset);
    EXPECT_TRUE(later.registry.GetDwordValue(SoftwareKey, "Language").isFailure());
}
