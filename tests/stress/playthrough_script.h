// The recorded playthrough that the real-game stress tests play: made once by
// the test run's fixture (stress_record_playthrough), or here when a test
// runs on its own. Empty when it cannot be recorded.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

inline const std::string& PlaythroughScript() {
    static const std::string path = [] {
        if (std::filesystem::exists(PLAYTHROUGH_SCRIPT)) return std::string(PLAYTHROUGH_SCRIPT);
        const std::filesystem::path own =
            std::filesystem::temp_directory_path() /
            ("firstbell-playthrough-" + std::to_string(getpid()) + ".keys");
        const std::string cmd =
            std::string(RECORD_PLAYTHROUGH) + " " + own.string() + " 2>/dev/null";
        return std::system(cmd.c_str()) == 0 ? own.string() : std::string();
    }();
    return path;
}
