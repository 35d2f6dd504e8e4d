// The monster: chases the pupil one axis at a time while active, drawn only
// while visible.
#pragma once

class Player;
class Scene;

class Enemy {
public:
    int image = 0;
    int imgIdle = 0;
    int imgSide = 0;
    int imgUp = 0;
    int imgDown = 0;
    bool faceRight = false;
    bool visible = false;
    int runBgm = 0;
    bool bgmOn = false;
    int x = 0;
    int y = 0;
    int axis = -1;  // 1 horizontal, -1 vertical
    bool active = false;

    void Load();
    void Init();
    void Update(Player* player, Scene* scene);
    void Draw();
    void SetX(int value);
    void SetY(int value);
};
