#include "world/collision.h"

Collision::Collision() : path("Collision.csv") {}
void Collision::Init() {}
void Collision::Update(Player*, Comment*, Item*, Enemy*) {}
void Collision::CheckEnemy(Enemy*) {}
