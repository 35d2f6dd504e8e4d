// The pupil, steered with the arrow keys.
#pragma once

// Moves the pupil by speed pixels a frame in Update, with walk pictures indexed by the frame12 and
// frame8 that the previous Draw took from the clock, which runs on while hidden.
class Player {
public:
    int image = 0;
    int facing = 0;  // 0 sideways, 1 down, 2 up
    int walkSound = 0;
    bool walkSoundOn = false;
    int imgNormal = 0;
    int imgNormalUp = 0;
    int imgNormalDown = 0;
    int walk[12] = {};
    int walkUp[8] = {};
    int walkDown[8] = {};
    int clock = 0;
    int frame12 = 0;
    int frame8 = 0;
    bool faceRight = false;
    int x = 0;
    int y = 0;
    int speed = 0;
    bool hidden = false;

    void Load();
    void Init();
    void Update();
    void Draw();
    void AddX(int d);
    void AddY(int d);

private:
    void StartFootsteps();
};
