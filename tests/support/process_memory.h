// This process's resident memory, in kB, from /proc/self/status: its peak
// (VmHWM) and its size now (VmRSS); -1 where it cannot be read.
#pragma once

#include <cstdio>
#include <cstring>

namespace process_memory {

inline long StatusKb(const char* field) {
    std::FILE* f = std::fopen("/proc/self/status", "r");
    if (f == nullptr) return -1;
    char line[256];
    long kb = -1;
    const std::size_t n = std::strlen(field);
    while (std::fgets(line, sizeof line, f) != nullptr) {
        if (std::strncmp(line, field, n) == 0 && line[n] == ':') {
            std::sscanf(line + n + 1, "%ld", &kb);
            break;
        }
    }
    std::fclose(f);
    return kb;
}

inline long PeakRssKb() { return StatusKb("VmHWM"); }
inline long RssKb() { return StatusKb("VmRSS"); }

}  // namespace process_memory
