#include "story/menu.h"

void Menu::Load() {}
void Menu::Update(Scene*, Player*, Enemy*, Collision*, Item*, Comment*) {}
void Menu::RestoreSnapshot(Scene*, Player*, Enemy*, Collision*, Item*, Comment*) {}
