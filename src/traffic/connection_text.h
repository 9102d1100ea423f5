#pragma once

#include "platform/network/interface_table.h"
#include "traffic/byte_format.h"
#include "traffic/unit_texts.h"

#include <QString>
#include <chrono>
#include <cstdint>
#include <span>

namespace zl::traffic {

// The first lines of the connection text: the heading "Out3" and what the interface is. Every
// type gives a caption built afresh, so the text never grows from one tick to the next; without an
// interface only the heading shows.
QString InterfaceCaption(const platform::InterfaceRow* first, const LanguageTextFunction& languageText);

// The interface the connection text names: the one with the index of the default route's interface (0 for
// none); without it, the first that is up and not loopback; without that either, the first. Null for an
// empty table.
const platform::InterfaceRow* carryingInterface(std::span<const platform::InterfaceRow> interfaces,
                                                std::uint32_t routeInterface);

// The lines of one direction: heading, total and the rate of the bytes moved in elapsed, each with its unit as the
// language writes it ("Received:", "1.500 KB - 12.30 kb/s.").
QString DirectionLines(const QString& heading, std::uint64_t total, std::uint64_t deltaBytes,
                       std::chrono::nanoseconds elapsed, const LanguageTextFunction& languageText,
                       const NumberTexts& numbers = NumberTexts());

} // namespace zl::traffic
