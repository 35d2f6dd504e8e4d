// Placeholder until the SDL2 backend lands.
#include "kit/kit.h"

namespace kit {
StartResult Start() { return StartResult::Failed; }
void End() {}
bool Pump() { return false; }
void ClearScreen() {}
void Present() {}
int Clock() { return 0; }
void Wait(int) {}
bool KeyDown(int) { return false; }
int LoadImage(const char*) { return -1; }
bool LoadDividedImage(const char*, int total, int, int, int, int, int* out) {
    for (int i = 0; i < total; ++i) out[i] = -1;
    return false;
}
void DrawImage(int, int, int, bool) {}
void DrawScaled(int, int, double, double, int, bool, bool) {}
void DrawStretched(int, int, int, int, int, bool) {}
Colour MakeColour(int r, int g, int b) { return static_cast<Colour>((r << 16) | (g << 8) | b); }
void SetFontSize(int) {}
void DrawText(int, int, Colour, const char*) {}
int LoadSound(const char*) { return -1; }
void PlaySound(int, PlayMode) {}
void StopSound(int) {}
}  // namespace kit
