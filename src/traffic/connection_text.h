#pragma once

#include <QLocale>
#include <QString>
#include <cstdint>
#include <functional>

namespace zl::traffic {

struct CInterface;

// The text of a language key.
using LanguageTextFunction = std::function<QString(const QString& key)>;

// The first lines of the connection text: the heading "Out3" and what the first interface is. Every
// type gives a caption built afresh, so the text never grows from one tick to the next; without an
// interface only the heading shows.
QString InterfaceCaption(const CInterface* first, const LanguageTextFunction& LanguageText);

// The lines of one direction: heading, total and rate ("Received:", "1.500 KB - 03.00 kb/s.").
QString DirectionLines(const QString& heading, std::uint64_t total, std::uint64_t deltaBytes,
                       const QLocale& locale = QLocale());

} // namespace zl::traffic
