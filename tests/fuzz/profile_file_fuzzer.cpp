// A profile file (system.ini, win.ini, a language file) read and written: a section read at once gives what
// each single read gives, a write that is refused leaves the file as it was, and one that is done changes how no
// other entry reads.
//
// Input: one byte choosing the section, one choosing the key, the value up to a zero byte, then the file.

#include "platform/files/profile_file.h"

#include <QFile>
#include <QTemporaryDir>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace zl::platform;

namespace {

constexpr int MaxChars = 2999;
// Few names, so that the fuzzer's files often hold them; the section of the language files among them.
const std::array<QString, 4> Sections = {"Lang", "a", "386Enh", "b"};
const std::array<QString, 5> Keys = {"Name", "k", "COM2Buffer", "x", "Bot1"};

QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void fail(const char* what, const QByteArray& before, const QByteArray& after)
{
    std::fprintf(stderr, "%s\nbefore: %s\nafter: %s\n", what, before.toHex(' ').constData(),
                 after.toHex(' ').constData());
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static QTemporaryDir folder;
    if (size < 2)
        return 0;
    const QByteArray input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QString& section = Sections[data[0] % Sections.size()];
    const QString& key = Keys[data[1] % Keys.size()];
    const qsizetype zero = input.indexOf('\0', 2);
    const QString value = QString::fromUtf8(input.mid(2, zero < 0 ? -1 : zero - 2));
    const QByteArray before = zero < 0 ? QByteArray() : input.mid(zero + 1);

    const QString path = folder.filePath("profile.ini");
    QFile::remove(path);
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(before) != before.size())
            std::abort();
    }
    std::array<std::array<QString, Keys.size()>, Sections.size()> read{};
    for (std::size_t s = 0; s < Sections.size(); ++s) {
        const ProfileSection whole = readProfileSection(Sections[s], path, MaxChars);
        for (std::size_t k = 0; k < Keys.size(); ++k) {
            read[s][k] = readProfileString(Sections[s], Keys[k], path, MaxChars);
            if (whole.value(Keys[k]) != read[s][k])
                fail("the section read at once differs from a single read", before, before);
        }
    }

    const bool written = writeProfileString(section, key, value, path);
    const QByteArray after = contents(path);
    if (!written) {
        if (after != before)
            fail("a refused write changed the file", before, after);
        return 0;
    }
    for (std::size_t s = 0; s < Sections.size(); ++s)
        for (std::size_t k = 0; k < Keys.size(); ++k) {
            const bool same = Sections[s].compare(section, Qt::CaseInsensitive) == 0 &&
                              Keys[k].compare(key, Qt::CaseInsensitive) == 0;
            if (!same && readProfileString(Sections[s], Keys[k], path, MaxChars) != read[s][k])
                fail("a write changed how another entry reads", before, after);
        }
    // A value without blanks or quotes at its ends reads back as it was written.
    const QString trimmed = value.trimmed();
    const bool plain =
        trimmed == value && !value.startsWith(u'"') && !value.startsWith(u'\'') && value.size() < MaxChars;
    if (plain && readProfileString(section, key, path, MaxChars) != value)
        fail("the entry written reads as something else", before, after);
    return 0;
}
