#include "story/item.h"

Item::Item() : path("Item.csv") {}
void Item::Init() {}
void Item::Update(int, int, Player*, Enemy*, Comment*) {}
