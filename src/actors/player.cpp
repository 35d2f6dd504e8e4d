#include "actors/player.h"

void Player::Load() {}
void Player::Init() {}
void Player::Update() {}
void Player::Draw() {}
void Player::AddX(int d) { x += d; }
void Player::AddY(int d) { y += d; }
