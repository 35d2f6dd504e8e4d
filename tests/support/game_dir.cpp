/*
 * Fills the scratch directory with map text, zeros standing in for each empty argument, then
 * resets the recording backend before telling it that files exist.
 */
#include "support/game_dir.h"

#include "kit/recording/recording.h"
#include "world/collision.h"

GameDir::GameDir(const std::string& collision, const std::string& tool, const std::string& item) {
    Write("Collision.csv",
          collision.empty() ? ZeroGrid(Collision::Columns, Collision::Rows) : collision);
    Write("Tool.csv", tool.empty() ? "0\n" : tool);
    Write("Item.csv", item.empty() ? "0\n" : item);
    kit::recording::Reset();
    kit::recording::PretendFilesExist(true);
}
