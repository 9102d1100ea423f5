/*
 * Tests the text codec's detection, decoding and encoding across the three TextEncoding values.
 * detectEncoding is checked against a table of byte strings: a UTF-16 little-endian mark wins,
 * valid UTF-8 stays UTF-8 (empty input included), and invalid UTF-8 falls back to Windows-1252
 * unless a UTF-8 mark comes first. byteOrderMarkSize and decodeText are checked on the same rows,
 * so the mark size reported is the one decoding drops. encodeText is checked to write no mark for
 * any encoding.
 */
#include "platform/files/text_codec.h"
#include "support/files.h"

#include <gtest/gtest.h>

namespace zl::platform {
namespace {

using test::utf16LE;

TEST(TextCodec, DetectsUtf8AndFallsBackToWindows1252)
{
    struct Case {
        const char* name;
        QByteArray bytes;
        TextEncoding expected;
    };
    const Case cases[] = {
        {"empty", "", TextEncoding::Utf8},
        {"ascii", "[Main]\nName=x\n", TextEncoding::Utf8},
        {"utf8", "Portugu\xc3\xaas", TextEncoding::Utf8},
        {"utf8 with bom", "\xef\xbb\xbf[Main]", TextEncoding::Utf8},
        {"windows-1252", "Portugu\xeas", TextEncoding::Windows1252},
        {"sequence cut at the end", "abc\xc3", TextEncoding::Windows1252},
        {"overlong form", "a\xc0\xaf", TextEncoding::Windows1252},
        {"encoded surrogate", "a\xed\xa0\x80", TextEncoding::Windows1252},
        {"utf8 bom before a byte that is not utf8", "\xef\xbb\xbf[Main]\nName=\xff", TextEncoding::Utf8},
        {"utf16 bom", utf16LE(u"\ufeff[Main]"), TextEncoding::Utf16LE},
        {"utf16 bom alone", "\xff\xfe", TextEncoding::Utf16LE},
        {"utf16 without a bom", utf16LE(u"[Main]"), TextEncoding::Utf8},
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
    struct Case {
        const char* name;
        QByteArray bytes;
        TextEncoding encoding;
        qsizetype markSize;
        QString text;
    };
    const Case cases[] = {
        {"utf8", "\xef\xbb\xbf[Main]", TextEncoding::Utf8, 3, "[Main]"},
        {"utf8 without a mark", "[Main]", TextEncoding::Utf8, 0, "[Main]"},
        {"utf8 with a byte that is not utf8", "\xef\xbb\xbf[M]\xff", TextEncoding::Utf8, 3,
         QString::fromUtf8("[M]\xef\xbf\xbd")},
        {"utf16", utf16LE(u"\ufeff[Main]\r\n"), TextEncoding::Utf16LE, 2, "[Main]\r\n"},
        {"utf16 without a mark", utf16LE(u"[Main]"), TextEncoding::Utf16LE, 0, "[Main]"},
        {"windows-1252 keeps the bytes", "\xef\xbb\xbfx", TextEncoding::Windows1252, 0, QString::fromUtf8("ï»¿x")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(byteOrderMarkSize(c.bytes, c.encoding), c.markSize);
        EXPECT_EQ(decodeText(c.bytes, c.encoding), c.text);
    }
}

TEST(TextCodec, EncodesWithoutByteOrderMark)
{
    const QString text = QString::fromUtf8("Português €");
    // No encoding prepends a mark: the UTF-16 result equals utf16LE of the bare text.
    EXPECT_EQ(encodeText(text, TextEncoding::Utf8), QByteArray("Portugu\xc3\xaas \xe2\x82\xac"));
    EXPECT_EQ(encodeText(text, TextEncoding::Windows1252), QByteArray("Portugu\xeas \x80"));
    EXPECT_EQ(encodeText(text, TextEncoding::Utf16LE), utf16LE(text));
}

TEST(TextCodec, EveryWindows1252ByteSurvivesTheRoundTrip)
{
    // All 256 byte values are decoded and re-encoded, so Windows-1252 decoding must map every byte
    // to a character that encodeText maps back to the same byte.
    QByteArray all;
    for (int byte = 0; byte < 256; ++byte) {
        all.append(static_cast<char>(byte));
    }
    EXPECT_EQ(encodeText(decodeText(all, TextEncoding::Windows1252), TextEncoding::Windows1252), all);
}

} // namespace
} // namespace zl::platform
