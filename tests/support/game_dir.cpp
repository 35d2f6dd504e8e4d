#include "support/game_dir.h"

#include <fstream>
#include <random>

#include "kit/recording/recording.h"

namespace {

std::string FloorRows(int columns, int rows) {
    std::string line;
    for (int c = 0; c < columns; ++c) line += c ? ",0" : "0";
    std::string text;
    for (int r = 0; r < rows; ++r) text += line + "\n";
    return text;
}

}  // namespace

GameDir::GameDir(const std::string& collision, const std::string& tool, const std::string& item) {
    previous_ = std::filesystem::current_path();
    std::random_device rd;
    dir_ = std::filesystem::temp_directory_path() /
           ("firstbell-test-" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(dir_);
    Write("Collision.csv", collision.empty() ? FloorRows(150, 36) : collision);
    Write("Tool.csv", tool.empty() ? "0\n" : tool);
    Write("Item.csv", item.empty() ? "0\n" : item);
    std::filesystem::current_path(dir_);
    kit::recording::Reset();
    kit::recording::PretendFilesExist(true);
}

GameDir::~GameDir() {
    std::error_code ec;
    std::filesystem::current_path(previous_, ec);
    std::filesystem::remove_all(dir_, ec);
}

void GameDir::Write(const std::string& name, const std::string& text) const {
    std::ofstream(dir_ / name, std::ios::binary) << text;
}
