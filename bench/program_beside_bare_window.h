// Starts the program and a bare Qt window in turn on the X display and compares how soon each maps its window
// and how much memory each holds once settled.

#pragma once

#include <QSize>
#include <QString>
#include <QStringList>
#include <chrono>
#include <string>
#include <sys/types.h>
#include <vector>

namespace zl::bench {

struct StartedProgram {
    QString path;
    QStringList arguments;
    // The window counted as the main one is at least this large: the program's tray icon maps a small one.
    QSize smallestWindow;
};

struct MappingResidence {
    std::string name;
    double programKib = 0;
    double bareKib = 0;
};

// Medians over the starts; error names what went wrong when there are no figures.
struct SideBySide {
    std::string error;
    double programMappedMs = 0;
    double bareMappedMs = 0;
    double programResidentKib = 0;
    double bareResidentKib = 0;
    // By what they map, the largest difference first.
    std::vector<MappingResidence> mappings;
};

// Starts the two in turn, pairs times each, after one start of each that is not counted. Each start is timed
// from the exec to its window's map, and its memory read `settle` after the exec.
SideBySide startSideBySide(const StartedProgram& program, const StartedProgram& bare, int pairs,
                           std::chrono::seconds settle);

// VmRSS of the process in KiB, 0 when it cannot be read.
double residentKilobytes(pid_t process);

// The mappings with the largest differences, one a line, then the rest summed.
void printMappings(const SideBySide& result, std::size_t rows);

} // namespace zl::bench
