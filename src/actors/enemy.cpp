#include "actors/enemy.h"

void Enemy::Load() {}
void Enemy::Init() {}
void Enemy::Update(Player*, Scene*) {}
void Enemy::Draw() {}
void Enemy::SetX(int value) { x = value; }
void Enemy::SetY(int value) { y = value; }
