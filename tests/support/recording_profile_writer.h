#pragma once

#include "stores/profile_writer.h"

#include <QStringList>

namespace zl::test {

// Writes profile entries into the real files and adds a journal line for each, with the file's name
// after the Windows directory: "profile \win.ini [Direct3D] debug=0".
class RecordingProfileWriter final : public stores::ProfileWriter {
public:
    RecordingProfileWriter(QString windowsDir, QStringList& journal);

    bool WriteProfileText(const QString& section, const QString& key, const QString& value,
                          const QString& file) override;

private:
    QString m_windowsDir;
    QStringList& m_journal;
};

} // namespace zl::test
