// The recorded playthroughs that the real-game stress tests play: made once
// by the test run's fixtures (stress_record_playthrough and
// stress_record_caught), or here when a test runs on its own. Empty when
// they cannot be recorded.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

// The script at `path`, or one recorded now with record_playthrough's
// `options` into a file of this process's own.
inline std::string RecordedScript(const char* path, const std::string& options) {
    if (std::filesystem::exists(path)) return path;
    const std::filesystem::path own = std::filesystem::temp_directory_path() /
                                      ("firstbell-" + std::filesystem::path(path).stem().string() +
                                       "-" + std::to_string(getpid()) + ".keys");
    const std::string cmd =
        std::string(RECORD_PLAYTHROUGH) + " " + options + " " + own.string() + " 2>/dev/null";
    return std::system(cmd.c_str()) == 0 ? own.string() : std::string();
}

// The whole story, to the clear screen and the title again.
inline const std::string& PlaythroughScript() {
    static const std::string path = RecordedScript(PLAYTHROUGH_SCRIPT, "");
    return path;
}

// The story as far as the catch in the light after the sighting, to the
// game-over screen and the title after it.
inline const std::string& CaughtScript() {
    static const std::string path = RecordedScript(CAUGHT_SCRIPT, "--caught");
    return path;
}
