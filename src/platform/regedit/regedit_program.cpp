/*
 * Carries out a parsed RegeditCommand against a RegistryStore, writing messages to two text
 * streams and returning an exit status. runCommand dispatches to import, export or print. Each of
 * these resolves file names with commandFilePath, reads or writes the store, and turns store
 * statuses into messages. Import goes on past a failing file and reports Failed at the end, while
 * export and print stop at their first failure.
 */
#include "platform/regedit/regedit_program.h"

#include "platform/files/file_operations.h"

#include "platform/files/native_path.h"
#include "platform/regedit/reg_file_import.h"
#include "platform/regedit/reg_file_writer.h"

#include <QFile>

namespace zl::platform::regedit {

namespace {

// The optional from parseKeyName is returned as it is, and the message is written only when it is
// empty, so callers just return Failed on an empty result.
std::optional<KeyName> keyFromCommand(const QString& path, QTextStream& err)
{
    const auto key = parseKeyName(path);
    if (!key)
        err << QStringLiteral("\"%1\" is not a key: write it with its root name in full, such as "
                              "HKEY_LOCAL_MACHINE\\SOFTWARE.\n")
                   .arg(path);
    return key;
}

int importFiles(const RegeditCommand& command, RegistryStore& store, const QString& windowsDirectory, QTextStream& out,
                QTextStream& err)
{
    // Once set to Failed, result stays Failed, but later files are still imported. For example,
    // with {a.reg, missing.reg, b.reg}, a and b are imported and the exit status is Failed.
    int result = Succeeded;
    for (const QString& name : command.files) {
        const QString path = commandFilePath(name, windowsDirectory);
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            err << QStringLiteral("Cannot read %1: %2. Nothing was imported from it.\n").arg(path, file.errorString());
            result = Failed;
            continue;
        }
        if (const auto error = importRegFile(store, file.readAll())) {
            // A line of 0 means the error belongs to no line, and the ", line N" part is left out.
            const QString where = error->line > 0 ? QStringLiteral(", line %1").arg(error->line) : QString();
            err << QStringLiteral("%1%2: %3. Nothing was imported from it.\n").arg(path, where, error->message);
            result = Failed;
            continue;
        }
        if (!command.silent)
            out << QStringLiteral("Imported %1 into the registry.\n").arg(path);
    }
    return result;
}

// Everything below the seven root keys, as an export without a key writes it.
RegistryStatus readEverything(RegistryStore& store, QList<KeySection>& sections)
{
    // One read transaction covers all seven roots, so the export shows a single state. The loop
    // relies on the root handles being consecutive, from ClassesRoot to DynData.
    return store.transaction(TransactionMode::Read, [&] {
        for (auto handle = std::uint32_t(RegistryRoot::ClassesRoot); handle <= std::uint32_t(RegistryRoot::DynData);
             ++handle) {
            QList<KeySection> branch;
            // The first root that fails ends the read with its status. exportFile still formats
            // the sections gathered so far, but drops the result because the status is not Ok.
            if (const auto status = readBranch(store, {RegistryRoot(handle), {}}, branch); status != RegistryStatus::Ok)
                return status;
            sections += branch;
        }
        return RegistryStatus::Ok;
    });
}

int exportFile(const RegeditCommand& command, RegistryStore& store, const QString& windowsDirectory, QTextStream& out,
               QTextStream& err)
{
    QByteArray file;
    RegistryStatus status = RegistryStatus::Ok;
    // An empty key exports every root and is formatted here; otherwise exportBranch both reads and
    // formats.
    if (command.key.isEmpty()) {
        QList<KeySection> sections;
        status = readEverything(store, sections);
        file = formatRegedit4(sections);
    } else {
        const auto key = keyFromCommand(command.key, err);
        if (!key)
            return Failed;
        status = regedit::exportBranch(store, *key, file);
    }
    // The status is checked before anything is written, so a failed read leaves the target file
    // untouched.
    if (status != RegistryStatus::Ok) {
        err << (status == RegistryStatus::KeyNotFound
                    ? QStringLiteral("The key %1 does not exist; no file was written.\n").arg(command.key)
                    : QStringLiteral("The registry could not be read; no file was written.\n"));
        return Failed;
    }
    const QString path = commandFilePath(command.files.front(), windowsDirectory);
    QString why;
    if (!WriteWholeFile(path, file, &why, PrivateFileMode)) {
        err << QStringLiteral("Cannot write %1; no file was written.\n").arg(why);
        return Failed;
    }
    if (!command.silent)
        out << QStringLiteral("Exported %1 to %2.\n").arg(command.key.isEmpty() ? "the registry" : command.key, path);
    return Succeeded;
}

int printKey(const RegeditCommand& command, RegistryStore& store, QTextStream& out, QTextStream& err)
{
    const auto key = keyFromCommand(command.key, err);
    if (!key)
        return Failed;
    KeyName stored;
    QList<NamedValue> values;
    QStringList children;
    // The spelling, the values and the sub-key names come from one read state. Each step runs only
    // if the one before gave Ok, and the first status that is not Ok becomes the transaction's
    // result.
    const auto status = store.transaction(TransactionMode::Read, [&] {
        auto read = storedSpelling(store, *key, stored);
        if (read == RegistryStatus::Ok)
            read = store.values(key->root, key->subKey, values);
        return read == RegistryStatus::Ok ? store.subKeys(key->root, key->subKey, children) : read;
    });
    if (status != RegistryStatus::Ok) {
        err << (status == RegistryStatus::KeyNotFound ? QStringLiteral("The key %1 does not exist.\n").arg(command.key)
                                                      : QStringLiteral("The registry could not be read.\n"));
        return Failed;
    }
    // The header uses the stored spelling, so "hkey_current_user\\software" prints the way the
    // registry spells it. Values are formatted with UTF-8 as the file encoding, and their CR LF
    // endings become plain LF for the stream.
    QString text = u'[' + stored.path() + QStringLiteral("]\r\n");
    for (const NamedValue& value : values)
        text += formatValue(value, TextEncoding::Utf8);
    out << text.replace(QLatin1StringView("\r\n"), QLatin1StringView("\n"));
    if (!children.isEmpty())
        out << "; sub-keys: " << children.join(QLatin1StringView(", ")) << '\n';
    return Succeeded;
}

} // namespace

// A name with no slash or backslash is placed in the Windows directory: "x.reg" with "/w" becomes
// "/w/x.reg", while "./x.reg" stays relative to the current folder. nativePath then maps the
// joined path.
QString commandFilePath(const QString& name, const QString& windowsDirectory)
{
    const bool bare = !name.contains(u'/') && !name.contains(u'\\');
    return nativePath(bare ? windowsDirectory + u'/' + name : name);
}

int runCommand(const RegeditCommand& command, RegistryStore& store, const QString& windowsDirectory, QTextStream& out,
               QTextStream& err)
{
    // Help leaves the switch and falls through to the usage text, which counts as success.
    switch (command.action) {
    case RegeditCommand::Action::Import:
        return importFiles(command, store, windowsDirectory, out, err);
    case RegeditCommand::Action::Export:
        return exportFile(command, store, windowsDirectory, out, err);
    case RegeditCommand::Action::Print:
        return printKey(command, store, out, err);
    case RegeditCommand::Action::Help:
        break;
    }
    out << helpText(QStringLiteral("zephlane-regedit"));
    return Succeeded;
}

} // namespace zl::platform::regedit
