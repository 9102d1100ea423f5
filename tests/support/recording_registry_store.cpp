/*
 * Wraps a registry store: every call goes unchanged to the wrapped store and its status comes
 * back, while the four calls that change something first add a journal line. The line is written
 * before the call is passed on, so a refused change still appears. rootName and valueText turn
 * roots and values into text; keyPath joins root and subkey and is also declared for use outside
 * this file.
 */
#include "support/recording_registry_store.h"

namespace zl::test {

using platform::RegistryRoot;
using platform::RegistryStatus;
using platform::RegistryValue;

namespace {

// A root value outside the seven named ones gives "?".
QString rootName(RegistryRoot root)
{
    switch (root) {
    case RegistryRoot::ClassesRoot:
        return "HKEY_CLASSES_ROOT";
    case RegistryRoot::CurrentUser:
        return "HKEY_CURRENT_USER";
    case RegistryRoot::LocalMachine:
        return "HKEY_LOCAL_MACHINE";
    case RegistryRoot::Users:
        return "HKEY_USERS";
    case RegistryRoot::PerformanceData:
        return "HKEY_PERFORMANCE_DATA";
    case RegistryRoot::CurrentConfig:
        return "HKEY_CURRENT_CONFIG";
    case RegistryRoot::DynData:
        return "HKEY_DYN_DATA";
    }
    return "?";
}

QString valueText(const RegistryValue& value)
{
    // A DWORD is read as four little-endian bytes: 01 00 00 00 gives "dword:1". A DWORD of any
    // other length falls through to the hex form.
    if (value.type == platform::RegDword && value.data.size() == 4) {
        std::uint32_t number = 0;
        for (int i = 0; i < 4; ++i)
            number |= std::uint32_t(static_cast<unsigned char>(value.data[i])) << (8 * i);
        return "dword:" + QString::number(number);
    }
    if (value.type == platform::RegSz)
        return "sz:" + QString::fromUtf8(value.data);
    // Any other type is shown by its number and its bytes in hex: a type 3 value holding the bytes
    // 0a 0b gives "type3:0a0b".
    return QStringLiteral("type%1:%2").arg(value.type).arg(QString::fromLatin1(value.data.toHex()));
}

} // namespace

QString keyPath(RegistryRoot root, const QString& subKey)
{
    // An empty subkey names the root alone, with no trailing backslash.
    return subKey.isEmpty() ? rootName(root) : rootName(root) + "\\" + subKey;
}

RecordingRegistryStore::RecordingRegistryStore(platform::RegistryStore& store, QStringList& journal)
    : m_store(store), m_journal(journal)
{
}

// Reads pass straight through and add no line.
RegistryStatus RecordingRegistryStore::openKey(RegistryRoot root, const QString& subKey)
{
    return m_store.openKey(root, subKey);
}

RegistryStatus RecordingRegistryStore::queryValue(RegistryRoot root, const QString& subKey, const QString& name,
                                                  qsizetype maxBytes, RegistryValue& out)
{
    return m_store.queryValue(root, subKey, name, maxBytes, out);
}

RegistryStatus RecordingRegistryStore::setValue(RegistryRoot root, const QString& subKey, const QString& name,
                                                const RegistryValue& value)
{
    // The line is added before the call, so it appears whether or not the store accepts the
    // change.
    m_journal.append("set " + keyPath(root, subKey) + "|" + name + " = " + valueText(value));
    return m_store.setValue(root, subKey, name, value);
}

RegistryStatus RecordingRegistryStore::createKey(RegistryRoot root, const QString& subKey)
{
    m_journal.append("create " + keyPath(root, subKey));
    return m_store.createKey(root, subKey);
}

RegistryStatus RecordingRegistryStore::deleteKey(RegistryRoot root, const QString& subKey)
{
    m_journal.append("delete key " + keyPath(root, subKey));
    return m_store.deleteKey(root, subKey);
}

RegistryStatus RecordingRegistryStore::deleteValue(RegistryRoot root, const QString& subKey, const QString& name)
{
    m_journal.append("delete value " + keyPath(root, subKey) + "|" + name);
    return m_store.deleteValue(root, subKey, name);
}

RegistryStatus RecordingRegistryStore::subKeys(RegistryRoot root, const QString& subKey, QStringList& out)
{
    return m_store.subKeys(root, subKey, out);
}

RegistryStatus RecordingRegistryStore::values(RegistryRoot root, const QString& subKey,
                                              QList<platform::NamedValue>& out)
{
    return m_store.values(root, subKey, out);
}

RegistryStatus RecordingRegistryStore::transaction(platform::TransactionMode access,
                                                   const std::function<RegistryStatus()>& body)
{
    // Changes made inside the body are journalled only when the body calls this object rather than
    // the wrapped store.
    return m_store.transaction(access, body);
}

} // namespace zl::test
