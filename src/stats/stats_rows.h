#pragma once

#include "platform/network/protocol_statistics.h"

#include <cstddef>
#include <span>

namespace zl::stats {

// Where a row's value comes from in the kernel.
struct KernelField {
    enum class Kind {
        Snmp,  // a field of /proc/net/snmp, by section and name
        Count, // the size of a kernel table
        None,  // the kernel keeps no such counter: always 0
    };
    Kind kind;
    const char* section = nullptr;
    const char* name = nullptr;
    platform::NetworkCount count = platform::NetworkCount::Interfaces;
    // Shown with its sign (the kernel writes -1 for a limit that is dynamic).
    bool isSigned = false;
};

// One "Parameter"/"Value" row: its fixed label and the kernel field it shows.
struct StatsRow {
    const char* label;
    KernelField field;
};

// One page of the statistics window: its page code, button, list and rows in display order.
struct StatsPage {
    const char* code;
    const char* caption;
    // The language key of the caption; none for the protocol names, which read the same everywhere.
    const char* captionKey;
    const char* button;
    const char* list;
    std::span<const StatsRow> rows;
    // Row n's label is read from the language key of this prefix and n ("Tcp1"); the label above is the default.
    const char* rowKeyPrefix;
    // Put before the name of each of the page's /proc/net/snmp fields.
    const char* fieldPrefix;
    // A failed read shows 0 in every row (the page reads into a fresh record each time) rather than
    // keeping the last values read.
    bool failedReadShowsZero;
};

// The five pages in load order: TCP, IP, UDP, ICMP(in), ICMP(out).
std::span<const StatsPage> statsPages();

} // namespace zl::stats
