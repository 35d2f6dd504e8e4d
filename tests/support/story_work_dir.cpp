/*
 * Changes the working directory of the whole process, so two of these objects alive at once must
 * end in the reverse order of their making.
 */
#include "support/story_work_dir.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>

StoryWorkDir::StoryWorkDir() {
    previous_ = std::filesystem::current_path();
    std::string pattern = (std::filesystem::temp_directory_path() / "firstbell-story-XXXXXX").string();
    // mkdtemp writes the real name over the X's in pattern, so dir_ is taken from it afterwards.
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    dir_ = pattern;
    std::filesystem::current_path(dir_);
}

StoryWorkDir::~StoryWorkDir() {
    // The error code keeps both calls from throwing out of the destructor; the process leaves the
    // directory before it is removed.
    std::error_code ec;
    std::filesystem::current_path(previous_, ec);
    std::filesystem::remove_all(dir_, ec);
}

void StoryWorkDir::Write(const std::string& name, const std::string& text) const {
    std::ofstream(dir_ / name, std::ios::binary) << text;
}

std::string StoryZeroGrid(int columns, int rows) {
    std::string line;
    for (int c = 0; c < columns; ++c) line += c == 0 ? "0" : ",0";
    std::string text;
    for (int r = 0; r < rows; ++r) text += line + "\n";
    return text;
}
