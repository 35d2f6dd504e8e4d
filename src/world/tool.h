// The furniture layer: 64x64 pictures over the room background.
#pragma once

#include <string>

#include "world/school.h"

class Tool {
public:
    static constexpr int Columns = ToolGridColumns;
    static constexpr int Rows = ToolGridRows;

    std::string path;
    int tiles[8] = {};
    int cells[Columns][Rows] = {};

    Tool();  // reads "Tool.csv" and loads "RuvoImg/Tool.png"
    void Draw(int roomX, int roomY);
};
