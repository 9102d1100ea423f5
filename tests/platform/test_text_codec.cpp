/*
 * Tests the text codec. detectEncoding accepts only strictly valid UTF-8, with or without a
 * leading byte order mark, and treats all other input as Windows-1252. decodeText drops a leading
 * byte order mark, encodeText never writes one, and Windows-1252 must round-trip every byte.
 */
#include "platform/text_codec.h"

#include <gtest/gtest.h>

namespace zl::platform {
namespace {

TEST(TextCodec, DetectsUtf8AndFallsBackToWindows1252)
{
    struct Case {
        const char* name;
        QByteArray bytes;
        TextEncoding expected;
    };
    // Empty input counts as UTF-8. A sequence cut short at the end, an overlong form and an
    // encoded surrogate are all refused and fall back to Windows-1252.
    const Case cases[] = {
        {"empty", "", TextEncoding::Utf8},
        {"ascii", "[Main]\nName=x\n", TextEncoding::Utf8},
        {"utf8", "Portugu\xc3\xaas", TextEncoding::Utf8},
        {"utf8 with bom", "\xef\xbb\xbf[Main]", TextEncoding::Utf8},
        {"windows-1252", "Portugu\xeas", TextEncoding::Windows1252},
        {"sequence cut at the end", "abc\xc3", TextEncoding::Windows1252},
        {"overlong form", "a\xc0\xaf", TextEncoding::Windows1252},
        {"encoded surrogate", "a\xed\xa0\x80", TextEncoding::Windows1252},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(detectEncoding(c.bytes), c.expected);
    }
}

TEST(TextCodec, DecodesWindows1252)
{
    EXPECT_EQ(decodeText("Portugu\xeas \x80", TextEncoding::Windows1252), QString::fromUtf8("Português €"));
}

TEST(TextCodec, DropsLeadingByteOrderMark)
{
    EXPECT_EQ(decodeText("\xef\xbb\xbf[Main]", TextEncoding::Utf8), QStringLiteral("[Main]"));
}

TEST(TextCodec, EncodesWithoutByteOrderMark)
{
    const QString text = QString::fromUtf8("Português €");
    EXPECT_EQ(encodeText(text, TextEncoding::Utf8), QByteArray("Portugu\xc3\xaas \xe2\x82\xac"));
    EXPECT_EQ(encodeText(text, TextEncoding::Windows1252), QByteArray("Portugu\xeas \x80"));
}

TEST(TextCodec, EveryWindows1252ByteSurvivesTheRoundTrip)
{
    QByteArray all;
    for (int byte = 0; byte < 256; ++byte) {
        all.append(static_cast<char>(byte));
    }
    // All 256 byte values are fed in, so each byte must decode to a character that encodes back to
    // that same byte.
    EXPECT_EQ(encodeText(decodeText(all, TextEncoding::Windows1252), TextEncoding::Windows1252), all);
}

} // namespace
} // namespace zl::platform
