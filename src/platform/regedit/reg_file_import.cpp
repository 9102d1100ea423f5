/*
 * Applies the steps of a parsed registry file to a RegistryStore within one write transaction.
 * importRegFile and replaceBranch share importAfter, which parses the whole file first and only
 * then opens the transaction, running a first action (nothing, or deleting a branch) before the
 * steps in file order. The first failing status stops the run and becomes a RegFileError naming
 * the step's line, or 0 when no line of the file is to blame.
 */
#include "platform/regedit/reg_file_import.h"

#include "platform/regedit/reg_file_reader.h"

namespace zl::platform::regedit {

namespace {

// Lets one status that means the work is already done count as success.
bool isAcceptable(RegistryStatus status, RegistryStatus harmless)
{
    return status == RegistryStatus::Ok || status == harmless;
}

RegistryStatus applyStep(RegistryStore& store, const RegFileStep& step)
{
    const RegistryRoot root = step.key.root;
    switch (step.kind) {
    case RegFileStep::Kind::CreateKey:
        return store.createKey(root, step.key.subKey);
    case RegFileStep::Kind::DeleteKey:
        // A deleted key takes its whole branch with it, and a key already missing counts as done.
        return deleteBranch(store, step.key);
    case RegFileStep::Kind::SetValue:
        return store.setValue(root, step.key.subKey, step.name, step.value);
    case RegFileStep::Kind::DeleteValue: {
        const auto status = store.deleteValue(root, step.key.subKey, step.name);
        // Deleting a value that is not there is treated as done, not refused.
        return isAcceptable(status, RegistryStatus::ValueNotFound) ? RegistryStatus::Ok : status;
    }
    }
    // Reached only with a Kind outside the enum; the step is then refused.
    return RegistryStatus::Unavailable;
}

QString refusal(RegistryStatus status)
{
    // Unavailable is told apart from every other failing status, which all read as a refusal.
    return status == RegistryStatus::Unavailable ? QStringLiteral("the registry could not be written")
                                                 : QStringLiteral("the registry refused this change");
}

} // namespace

RegistryStatus deleteBranch(RegistryStore& store, const KeyName& key)
{
    // The recursion calls deleteBranch, and so transaction, again for each child; children go
    // before their parent, so deleteKey is reached only once every sub-key was deleted.
    return store.transaction(TransactionMode::Write, [&] {
        QStringList children;
        const auto listed = store.subKeys(key.root, key.subKey, children);
        if (listed != RegistryStatus::Ok)
            return listed == RegistryStatus::KeyNotFound ? RegistryStatus::Ok : listed;
        for (const QString& child : children) {
            // For key "Software\\A" and child "B" the recursion deletes "Software\\A\\B".
            if (const auto status = deleteBranch(store, {key.root, key.subKey + u'\\' + child});
                status != RegistryStatus::Ok)
                return status;
        }
        return store.deleteKey(key.root, key.subKey);
    });
}

namespace {

// Parses the file and makes its changes in one write transaction, after the given first change.
std::optional<RegFileError> importAfter(RegistryStore& store, const QByteArray& bytes,
                                        const std::function<RegistryStatus()>& first)
{
    // Parsing comes before the transaction, so a malformed file returns without first() running
    // and replaceBranch deletes nothing.
    const RegFileContent content = parseRegFile(bytes);
    if (content.error)
        return content.error;
    std::optional<RegFileError> error;
    const auto status = store.transaction(TransactionMode::Write, [&] {
        if (const auto status = first(); status != RegistryStatus::Ok) {
            error = RegFileError{0, refusal(status)};
            return status;
        }
        for (const RegFileStep& step : content.steps) {
            if (const auto status = applyStep(store, step); status != RegistryStatus::Ok) {
                error = RegFileError{step.line, refusal(status)};
                return status;
            }
        }
        return RegistryStatus::Ok;
    });
    if (status != RegistryStatus::Ok && !error)
        error = RegFileError{0, refusal(status)};
    return error;
}

} // namespace

std::optional<RegFileError> importRegFile(RegistryStore& store, const QByteArray& bytes)
{
    return importAfter(store, bytes, [] { return RegistryStatus::Ok; });
}

std::optional<RegFileError> replaceBranch(RegistryStore& store, const KeyName& branch, const QByteArray& bytes)
{
    // The branch deletion runs inside the same transaction as the file's steps.
    return importAfter(store, bytes, [&] { return deleteBranch(store, branch); });
}

} // namespace zl::platform::regedit
