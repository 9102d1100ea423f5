// A registry file, imported: when it is taken, exporting everything and importing that export into an empty
// registry must give every key and value back as the first import left them.

#include "platform/regedit/reg_file_import.h"
#include "platform/regedit/reg_file_writer.h"
#include "platform/registry/sqlite_registry_store.h"

#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace zl::platform;
using namespace zl::platform::regedit;

namespace {

// Built on the first call and shared by every run, in a temporary folder that lasts as long as the
// process, so no input pays for opening a new file.
SqliteRegistryStore& registry()
{
    static QTemporaryDir folder;
    static SqliteRegistryStore store(folder.filePath("registry.db"));
    return store;
}

// The roots that everything reads and empty clears; a root left out here would be neither compared
// nor cleared between the two imports.
constexpr auto AllRoots = {RegistryRoot::ClassesRoot, RegistryRoot::CurrentUser,     RegistryRoot::LocalMachine,
                           RegistryRoot::Users,       RegistryRoot::PerformanceData, RegistryRoot::CurrentConfig,
                           RegistryRoot::DynData};

// Appends each root's branch in the order of AllRoots, so two reads of the same contents give
// lists that compare equal; any status but Ok aborts the run.
QList<KeySection> everything(RegistryStore& store)
{
    QList<KeySection> all;
    for (const RegistryRoot root : AllRoots) {
        QList<KeySection> branch;
        if (readBranch(store, {root, {}}, branch) != RegistryStatus::Ok)
            std::abort();
        all += branch;
    }
    return all;
}

// Clears each root by deleting the branch of every subkey and then the root's own values, leaving
// the roots themselves, so the second import starts from nothing.
void empty(RegistryStore& store)
{
    for (const RegistryRoot root : AllRoots) {
        QStringList children;
        QList<NamedValue> values;
        if (store.subKeys(root, {}, children) != RegistryStatus::Ok ||
            store.values(root, {}, values) != RegistryStatus::Ok)
            std::abort();
        for (const QString& child : children)
            if (deleteBranch(store, {root, child}) != RegistryStatus::Ok)
                std::abort();
        for (const NamedValue& value : values)
            if (store.deleteValue(root, {}, value.name) != RegistryStatus::Ok)
                std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray file(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    RegistryStore& store = registry();
    // Everything happens in one transaction that is rolled back, so each input starts from an empty registry.
    store.transaction(TransactionMode::Write, [&] {
        // An error coming back means the file was refused; such an input is not checked further,
        // and the same non-Ok status as at the end is returned so that nothing of the run is kept.
        if (importRegFile(store, file))
            return RegistryStatus::InvalidRoot;
        const QList<KeySection> imported = everything(store);
        // The export is made from what the import stored, not from the input, so the round trip
        // checks the stored keys and values.
        const QByteArray exported = formatRegedit4(imported);
        empty(store);
        // The export must be taken whole; the line in the error counts lines of the printed
        // export.
        if (const auto error = importRegFile(store, exported)) {
            std::fprintf(stderr, "the export is refused at line %d: %s\n%s\n", error->line,
                         error->message.toUtf8().constData(), exported.constData());
            std::abort();
        }
        // Compares the lists in order, key by key and value by value.
        if (everything(store) != imported) {
            std::fprintf(stderr, "the export imports as something else:\n%s\n", exported.constData());
            std::abort();
        }
        return RegistryStatus::InvalidRoot;
    });
    return 0;
}
