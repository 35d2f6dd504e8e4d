// The message window at the bottom of the play screen.
#pragma once

class Player;
class Enemy;
class Scene;

class Comment {
public:
    bool shown = true;
    bool locked = false;
    int image = 0;

    void Load();
    void Init();
    void Update(int progress, int roomX, Player* player, Enemy* enemy, Scene* scene);
};
