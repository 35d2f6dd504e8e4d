#include "actors/player.h"

#include "kit/kit.h"
#include "world/school.h"

namespace {

// Each animation frame lasts 90 ms of the wall clock, not of the distance walked.
constexpr int FrameMs = 90;

}  // namespace

void Player::Load() {
    imgNormal = kit::LoadImage("RuvoImg/Player/PlayerNomal.png");
    imgNormalUp = kit::LoadImage("RuvoImg/Player/PlayerNomalUp.png");
    imgNormalDown = kit::LoadImage("RuvoImg/Player/PlayerNomalDown.png");
    kit::LoadDividedImage("RuvoImg/Player/PlayerWalk.png", 12, 12, 1, PupilCellWidth,
                          PupilCellHeight, walk);
    kit::LoadDividedImage("RuvoImg/Player/PlayerWalkUp.png", 8, 8, 1, PupilCellWidth,
                          PupilCellHeight, walkUp);
    kit::LoadDividedImage("RuvoImg/Player/PlayerWalkDown.png", 8, 8, 1, PupilCellWidth,
                          PupilCellHeight, walkDown);
    walkSound = kit::LoadSound("RuvoSound/Walk.mp3");
}

void Player::Init() {
    x = 1300;
    y = 400;
    speed = 6;
    // A new game never starts inside the hiding place, and never with the last
    // game's footsteps running (a return to the title may leave them on). The
    // flag is cleared with the sound so that the first walk of the game is heard.
    hidden = false;
    kit::StopSound(walkSound);
    walkSoundOn = false;
}

void Player::StartFootsteps() {
    // A running loop is never restarted. The flag may also have been set from
    // outside while nothing plays; the walk is then silent until a frame
    // without a direction key clears it.
    if (walkSoundOn) return;
    kit::PlaySound(walkSound, kit::PlayMode::Loop);
    walkSoundOn = true;
}

void Player::Update() {
    if (hidden) return;

    switch (facing) {
        case 1: image = imgNormalDown; break;
        case 2: image = imgNormalUp; break;
        default: image = imgNormal; break;
    }

    // One move a frame: the first key down in this order wins.
    if (kit::KeyDown(kit::key::Right)) {
        StartFootsteps();
        faceRight = true;
        image = walk[frame12];
        x += speed;
        facing = 0;
    } else if (kit::KeyDown(kit::key::Left)) {
        StartFootsteps();
        faceRight = false;
        image = walk[frame12];
        x -= speed;
        facing = 0;
    } else if (kit::KeyDown(kit::key::Down)) {
        StartFootsteps();
        image = walkDown[frame8];
        y += speed;
        facing = 1;
    } else if (kit::KeyDown(kit::key::Up)) {
        StartFootsteps();
        image = walkUp[frame8];
        y -= speed;
        facing = 2;
    } else {
        walkSoundOn = false;
        kit::StopSound(walkSound);
    }
}

void Player::Draw() {
    // The frames run on even while hidden: the item marker follows frame8.
    clock = kit::Clock();
    int q = clock / FrameMs;
    frame12 = q % 12;
    frame8 = q % 8;
    if (hidden) return;
    kit::DrawScaled(x, y, 1.5, 0.0, image, true, faceRight);
}

void Player::AddX(int d) { x += d; }
void Player::AddY(int d) { y += d; }
