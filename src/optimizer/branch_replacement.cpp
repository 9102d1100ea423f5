/*
 * Turns a registry backup into an import that first deletes its branch and then writes it back.
 * registryFileText decodes the bytes, withDeletion checks the first line and inserts the deletion
 * after it, and branchReplacement encodes the result in the backup's own form.
 */
#include "optimizer/branch_replacement.h"

namespace zl::optimizer {

namespace {

const QByteArray Utf16Mark("\xff\xfe", 2);
const QByteArray Utf8Mark("\xef\xbb\xbf", 3);

std::optional<QString> withDeletion(const QString& text, const QString& keyPath)
{
    const qsizetype lineEnd = text.indexOf(u'\n');
    QStringView header = QStringView(text).first(lineEnd < 0 ? text.size() : lineEnd);
    const bool crlf = header.endsWith(u'\r');
    header = header.trimmed();
    if (header != u"REGEDIT4" && header != u"Windows Registry Editor Version 5.00")
        return std::nullopt;
    // A file with no line end at all gets CRLF; an LF-only file keeps LF.
    const QString newLine = crlf || lineEnd < 0 ? QStringLiteral("\r\n") : QStringLiteral("\n");
    const QString deletion = newLine + "[-" + keyPath + "]" + newLine;
    if (lineEnd < 0)
        return text + newLine + deletion;
    // With "REGEDIT4\r\n[A]" and key K the result is "REGEDIT4\r\n\r\n[-K]\r\n[A]": a blank line,
    // the deletion, then the first key.
    return text.first(lineEnd + 1) + deletion + text.sliced(lineEnd + 1);
}

} // namespace

QString registryFileText(const QByteArray& bytes)
{
    if (bytes.startsWith(Utf16Mark)) {
        const QByteArray body = bytes.sliced(Utf16Mark.size());
        // An odd last byte is left out of the text.
        return QString::fromUtf16(reinterpret_cast<const char16_t*>(body.constData()), body.size() / 2);
    }
    return QString::fromLatin1(bytes.startsWith(Utf8Mark) ? bytes.sliced(Utf8Mark.size()) : bytes);
}

std::optional<QByteArray> branchReplacement(const QByteArray& backup, const QString& keyPath)
{
    if (backup.startsWith(Utf16Mark)) {
        const std::optional<QString> replaced = withDeletion(registryFileText(backup), keyPath);
        if (!replaced)
            return std::nullopt;
        return Utf16Mark +
               QByteArray(reinterpret_cast<const char*>(replaced->utf16()), replaced->size() * qsizetype(2));
    }
    // Each byte stands for itself, so whatever 8-bit encoding the file uses comes through unchanged.
    const qsizetype mark = backup.startsWith(Utf8Mark) ? Utf8Mark.size() : 0;
    const std::optional<QString> replaced = withDeletion(registryFileText(backup), keyPath);
    if (!replaced)
        return std::nullopt;
    // The UTF-8 mark, if any, goes back in front; toLatin1 turns each character back into its
    // byte.
    return backup.first(mark) + replaced->toLatin1();
}

} // namespace zl::optimizer
