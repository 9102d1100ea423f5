#include "optimizer/backup_check.h"

#include "platform/regedit/reg_file_reader.h"

#include <QString>
#include <algorithm>

namespace zl::optimizer {

namespace {

const QByteArray Utf16Mark("\xff\xfe", 2);

bool sameKey(const platform::regedit::KeyName& a, const platform::regedit::KeyName& b)
{
    return a.root == b.root && a.subKey.compare(b.subKey, Qt::CaseInsensitive) == 0;
}

// The file ends with a whole line, in its own encoding.
bool endsWholeLine(const QByteArray& content)
{
    return content.startsWith(Utf16Mark) ? content.endsWith(QByteArray("\n\0", 2)) : content.endsWith('\n');
}

} // namespace

platform::regedit::KeyName branchKey(const BackupRow& row)
{
    // The set's branches are all well formed.
    return *platform::regedit::parseKeyName(QString::fromLatin1(row.branch));
}

bool backupIsWhole(const BackupRow& row, const QByteArray& content)
{
    if (content.isEmpty())
        return false;
    if (row.isExport()) {
        if (!endsWholeLine(content))
            return false;
        const platform::regedit::RegFileContent file = platform::regedit::parseRegFile(content);
        const platform::regedit::KeyName branch = branchKey(row);
        return !file.error && std::any_of(file.steps.cbegin(), file.steps.cend(), [&](const auto& step) {
            return step.kind == platform::regedit::RegFileStep::Kind::CreateKey && sameKey(step.key, branch);
        });
    }
    // A profile file is text: a zero byte only comes with UTF-16.
    return content.startsWith(Utf16Mark) ? content.size() % 2 == 0 : !content.contains('\0');
}

} // namespace zl::optimizer
