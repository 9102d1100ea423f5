#pragma once

#include <QHash>
#include <QString>

namespace zl::lang {
class Language;
}

namespace zl::traffic {

// The few language texts the traffic tick shows every second, read from the language file once per
// file rather than four times a second; choosing another language file reads them afresh.
class CachedLanguageTexts {
public:
    explicit CachedLanguageTexts(const lang::Language& language) : m_language(&language) {}

    QString operator()(const QString& key);

private:
    const lang::Language* m_language;
    QString m_file;
    QHash<QString, QString> m_texts;
};

} // namespace zl::traffic
