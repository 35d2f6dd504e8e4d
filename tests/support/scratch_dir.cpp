/*
 * Moves the process into a randomly named temporary directory and back again, so relative paths
 * used in between resolve inside it.
 */
#include "support/scratch_dir.h"

#include <fstream>
#include <random>

ScratchDir::ScratchDir() {
    previous_ = std::filesystem::current_path();
    std::random_device rd;
    dir_ = std::filesystem::temp_directory_path() /
           ("firstbell-scratch-" + std::to_string(rd()) + "-" + std::to_string(rd()));
    std::filesystem::create_directories(dir_);
    std::filesystem::current_path(dir_);
}

ScratchDir::~ScratchDir() {
    std::error_code ec;
    // The process leaves the directory before it is removed, and the error code overloads keep a
    // failure from throwing out of the destructor.
    std::filesystem::current_path(previous_, ec);
    std::filesystem::remove_all(dir_, ec);
}

void ScratchDir::Write(const std::string& name, const std::string& text) const {
    const std::filesystem::path file = dir_ / name;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

std::string ZeroGrid(int columns, int rows) {
    std::string line;
    // Three columns give 0,0,0 with no comma at either end.
    for (int c = 0; c < columns; ++c) line += c == 0 ? "0" : ",0";
    std::string text;
    for (int r = 0; r < rows; ++r) text += line + "\n";
    return text;
}
