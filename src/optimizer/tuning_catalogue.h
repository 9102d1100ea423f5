#pragma once

#include "optimizer/page_choices.h"

#include <cstdint>
#include <span>

namespace zl::optimizer {

// What one row of the catalogue does.
enum class TuningOperation {
    SetDword,         // place: key path; name; number
    SetString,        // place: key path; name; text
    CreateKey,        // place: key path
    DeleteValue,      // number: root handle; place: sub-key; name
    WriteProfile,     // place: file in the Windows directory; section; name: key; text
    WritePortBuffer,  // as WriteProfile, with the buffer text that the port profile chooses
    ImportConfigFile, // number: configuration file 1 to 5
    Inform,           // name: language key of an information box with the program's title
};

struct TuningRow {
    TuningOperation operation;
    const char* place = nullptr;
    const char* section = nullptr;
    const char* name = nullptr;
    const char* text = nullptr;
    std::int32_t number = 0;
};

// Rows that run, in their order, when the page's choices meet the group's condition.
struct TuningGroup {
    bool (*applies)(const PageChoices&);
    std::span<const TuningRow> rows;
};

// The whole tuning between the backups and the start-up entry, in the order it is done.
std::span<const TuningGroup> TuningCatalogue();

// The serial ports' buffer text for a port profile: "1024" for an external modem (and with none selected),
// else "0".
const char* portBufferText(PortProfile port);

} // namespace zl::optimizer
