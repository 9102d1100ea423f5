/*
 * Checks that CachedLanguageTexts keeps the first text read for each key while the language file
 * stays the same, and reads the file again once the language switches.
 */
#include "lang/language.h"
#include "stores/registry_access.h"
#include "support/files.h"
#include "support/recording_message_boxes.h"
#include "support/temp_registry.h"
#include "traffic/cached_language_texts.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zl;

TEST(CachedLanguageTexts, ReadsEachTextOncePerLanguageFile)
{
    QTemporaryDir folder;
    ASSERT_TRUE(test::writeFile(folder.filePath("English.lng"), "[Language]\nOut3=Network interface:\n"));
    ASSERT_TRUE(test::writeFile(folder.filePath("French.lng"), "[Language]\nOut3=Interface\n"));
    test::TempRegistry registry;
    test::RecordingMessageBoxes messages;
    const stores::RegistryAccess registryAccess(registry.store(), messages);
    lang::Language language(registryAccess, folder.path());
    language.setLanguageFile("\\English.lng");

    traffic::CachedLanguageTexts texts(language);
    EXPECT_EQ(texts("Out3"), "Network interface:");
    // The file changes on disk, but the cached text is still given back.
    ASSERT_TRUE(test::writeFile(folder.filePath("English.lng"), "[Language]\nOut3=Changed\n"));
    EXPECT_EQ(texts("Out3"), "Network interface:");
    // A key the file lacks gives an empty text.
    EXPECT_EQ(texts("Out4"), "");

    language.setLanguageFile("\\French.lng");
    EXPECT_EQ(texts("Out3"), "Interface");
    language.setLanguageFile("\\English.lng");
    // Switching back reads the file again, so the rewritten text now appears: the cache does not
    // survive a change of language file.
    EXPECT_EQ(texts("Out3"), "Changed");
}
