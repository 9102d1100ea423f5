#include "optimizer/backup_check.h"

#include "optimizer/branch_replacement.h"

#include <QString>

namespace zl::optimizer {

namespace {

bool isRegistryExportOf(const QString& text, const QString& branch)
{
    const QString header = text.section(u'\n', 0, 0).trimmed();
    if (header != u"REGEDIT4" && header != u"Windows Registry Editor Version 5.00")
        return false;
    if (!text.endsWith(u'\n'))
        return false;
    const QString branchLine = "\n[" + branch + "]";
    return text.contains(branchLine + "\r\n", Qt::CaseInsensitive) ||
           text.contains(branchLine + "\n", Qt::CaseInsensitive);
}

} // namespace

bool backupIsWhole(const BackupRow& row, const QByteArray& content)
{
    if (content.isEmpty())
        return false;
    if (row.isExport())
        return isRegistryExportOf(registryFileText(content), QString::fromLatin1(row.branch));
    // A profile file is text: a zero byte only comes with UTF-16.
    return content.startsWith(QByteArray("\xff\xfe", 2)) ? content.size() % 2 == 0 : !content.contains('\0');
}

} // namespace zl::optimizer
