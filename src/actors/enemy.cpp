#include "actors/enemy.h"

#include <cstdlib>

#include "actors/player.h"
#include "kit/kit.h"
#include "scene/scene.h"

namespace {

constexpr int StepPixels = 5;

}  // namespace

void Enemy::Load() {
    imgIdle = kit::LoadImage("RuvoImg/Enemy/RuvoWalkUp.png");
    imgSide = kit::LoadImage("RuvoImg/Enemy/RuvoWalk.png");
    // The same picture as imgIdle, in a handle of its own.
    imgUp = kit::LoadImage("RuvoImg/Enemy/RuvoWalkUp.png");
    imgDown = kit::LoadImage("RuvoImg/Enemy/RuvoWalkDown.png");
    runBgm = kit::LoadSound("RuvoSound/RunBgm.mp3");
}

void Enemy::Init() {
    x = 1000;
    y = 750;
    active = false;
    visible = false;
    image = imgIdle;
    // The chase music of a game left through the pause menu must not follow
    // the pupil onto the title screen and into the next game.
    kit::StopSound(runBgm);
    bgmOn = false;
}

void Enemy::Update(Player* player, Scene* scene) {
    image = imgIdle;
    if (!active) {
        kit::StopSound(runBgm);
        bgmOn = false;
        return;
    }

    // Both the step and the next axis come from where everyone stood before it.
    const int ex = x;
    const int ey = y;
    const int px = player->x;
    const int py = player->y;

    if (axis == 1) {
        image = imgSide;
        if (ex < px) {
            x += StepPixels;
            faceRight = true;
        } else {
            x -= StepPixels;
            faceRight = false;
        }
    }
    if (axis == -1) {
        if (ey < py) {
            y += StepPixels;
            image = imgDown;
        } else {
            y -= StepPixels;
            image = imgUp;
        }
    }
    axis = std::abs(ex - px) < std::abs(ey - py) ? -1 : 1;

    if (!bgmOn) {
        kit::PlaySound(runBgm, kit::PlayMode::Loop);
        bgmOn = true;
    }

    // Boxes of 32 x 52 around both; a catch needs a strict overlap. Neither
    // visibility nor hiding protects the pupil.
    if (std::abs(x - px) < 32 && std::abs(y - py) < 52) {
        kit::StopSound(runBgm);
        bgmOn = false;
        kit::StopSound(player->walkSound);
        scene->state = GameOver;
    }
}

void Enemy::Draw() {
    if (!visible) return;
    kit::DrawScaled(x, y, 1.5, 0.0, image, true, faceRight);
}

void Enemy::SetX(int value) { x = value; }
void Enemy::SetY(int value) { y = value; }
