// RegistryAccess: registry values and keys addressed by key path texts.

#include "stores/registry_access.h"

#include <QLatin1StringView>
#include <QtGlobal>

namespace zl::stores {

using platform::RegistryRoot;
using platform::RegistryStatus;
using platform::RegistryValue;

namespace {

// Separates the root name from the sub-key in every path text.
const QChar Separator = QLatin1Char('\\');

// Produces exactly four bytes, lowest first: 0x01020304 gives 04 03 02 01, and -1 gives ff ff ff
// ff.
QByteArray littleEndian(std::int32_t number)
{
    const auto bits = static_cast<std::uint32_t>(number);
    QByteArray bytes;
    for (int shift = 0; shift < 32; shift += 8)
        bytes.append(static_cast<char>((bits >> shift) & 0xff));
    return bytes;
}

// Bytes missing from a short value count as zero high-order bytes.
std::int32_t fromLittleEndian(const QByteArray& bytes)
{
    // Byte i lands at bits 8*i, so the two bytes 34 12 give 0x1234, and an empty value gives 0.
    std::uint32_t bits = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bits |= std::uint32_t(static_cast<unsigned char>(bytes[i])) << (8 * i);
    return static_cast<std::int32_t>(bits);
}

} // namespace

std::uint32_t RootKeyFromName(const QString& name)
{
    // A name that matches no root, such as "HKEY_FOO" or "hkey_local_machine", gives 0.
    const auto root = platform::registryRootFromName(name, Qt::CaseSensitive);
    return root ? static_cast<std::uint32_t>(*root) : 0;
}

RegistryAccess::RegistryAccess(platform::RegistryStore& store) : m_store(store)
{
}

std::optional<SplitPath> RegistryAccess::SplitKeyPath(const QString& path) const
{
    // Q_ASSERT_X stops only debug builds; in other builds the warning is logged and the path gives
    // no value.
    if (path.endsWith(Separator) || !path.startsWith(QLatin1StringView("HKEY_"))) {
        qWarning("Incorrect Format: registry key path \"%s\"", qUtf8Printable(path));
        Q_ASSERT_X(false, "SplitKeyPath", "a registry key path must begin with HKEY_ and not end with a backslash");
        return std::nullopt;
    }
    // Only the first backslash splits the path: "HKEY_CURRENT_USER\Control Panel\Desktop" gives
    // the HKEY_CURRENT_USER root and the sub-key "Control Panel\Desktop". A bare root name gives
    // an empty sub-key.
    const qsizetype separator = path.indexOf(Separator);
    if (separator < 0)
        return SplitPath{RootKeyFromName(path), QString()};
    return SplitPath{RootKeyFromName(path.left(separator)), path.mid(separator + 1)};
}

std::optional<RegistryAccess::Target> RegistryAccess::resolve(const QString& path) const
{
    const auto split = SplitKeyPath(path);
    // Rejected paths and unknown roots both end here, so reads give nothing and writes give
    // InvalidRoot.
    if (!split || split->root == 0)
        return std::nullopt;
    return Target{static_cast<RegistryRoot>(split->root), split->subKey};
}

DwordRead RegistryAccess::GetDwordValue(const QString& path, const QString& name) const
{
    const auto target = resolve(path);
    if (!target)
        return DwordRead::nothing();
    // Whatever its type, a value that fits into four bytes reads as a number.
    RegistryValue value;
    // Any status other than Ok, including a missing key or value, becomes the failure result
    // rather than nothing.
    if (m_store.queryValue(target->root, target->subKey, name, 4, value) != RegistryStatus::Ok)
        return DwordRead::failure();
    return DwordRead::number(fromLittleEndian(value.data));
}

RegistryStatus RegistryAccess::SetDwordValue(const QString& path, const QString& name, std::int32_t number) const
{
    // The value is typed RegDword and holds the four little-endian bytes that GetDwordValue
    // decodes back.
    return setValue(path, name, RegistryValue{platform::RegDword, littleEndian(number)});
}

RegistryStatus RegistryAccess::SetStringValue(const QString& path, const QString& name, const QString& text) const
{
    // The text is stored as its UTF-8 bytes under the type RegSz.
    return setValue(path, name, RegistryValue{platform::RegSz, text.toUtf8()});
}

RegistryStatus RegistryAccess::CreateKey(const QString& path) const
{
    const auto target = resolve(path);
    return target ? m_store.createKey(target->root, target->subKey) : RegistryStatus::InvalidRoot;
}

RegistryStatus RegistryAccess::DeleteKey(std::uint32_t root, const QString& subKey) const
{
    // The root arrives as a number rather than a path, so it is checked here instead of by
    // resolve.
    if (!platform::isRegistryRoot(root))
        return RegistryStatus::InvalidRoot;
    return m_store.deleteKey(static_cast<RegistryRoot>(root), subKey);
}

RegistryStatus RegistryAccess::DeleteValue(std::uint32_t root, const QString& subKey, const QString& name) const
{
    if (!platform::isRegistryRoot(root))
        return RegistryStatus::InvalidRoot;
    // The key and the deletion go together: a key made for nothing would be left behind by a refused deletion.
    return m_store.transaction(platform::TransactionMode::Write, [&] {
        // A failed create ends the transaction with that status before any deletion is tried.
        if (const auto created = m_store.createKey(static_cast<RegistryRoot>(root), subKey);
            created != RegistryStatus::Ok)
            return created;
        const auto deleted = m_store.deleteValue(static_cast<RegistryRoot>(root), subKey, name);
        return deleted == RegistryStatus::ValueNotFound ? RegistryStatus::Ok : deleted;
    });
}

RegistryStatus RegistryAccess::setValue(const QString& path, const QString& name,
                                        const platform::RegistryValue& value) const
{
    const auto target = resolve(path);
    return target ? m_store.setValue(target->root, target->subKey, name, value) : RegistryStatus::InvalidRoot;
}

} // namespace zl::stores
