// The process's resident memory as Linux reports it, for the benchmarks
// that give the peak a piece of work took beyond what the process held.
#pragma once

#include <cstring>
#include <fstream>
#include <string>

// Kilobytes of a "VmHWM:"-style line of /proc/self/status.
inline long StatusKilobytes(const char* key)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const size_t length = std::strlen(key);
    while (std::getline(status, line))
        if (line.compare(0, length, key) == 0)
            return std::stol(line.substr(length));
    return 0;
}

// Starts a new peak: the resident size now becomes the high-water mark.
inline void ResetPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}
