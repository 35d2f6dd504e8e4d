#include "world/tool.h"

Tool::Tool() : path("Tool.csv") {}
void Tool::Draw(int, int) {}
