// The game's platform layer: window and frame, images, text, sound, keys,
// clock and waits. Game code talks to the machine only through these calls,
// kit/files.h (to read its own files) and kit/language.h (its language). Two
// backends implement these calls, one chosen at link time: SDL2 (kit_sdl), or
// a recording one for tests (kit_recording).
// Handles are ints. A failed load gives -1; drawing, playing or stopping a
// handle that is not live (0 and -1 included) does nothing.
#pragma once

#include <string_view>

namespace kit {

// Keyboard scan codes the game reads (the classic DirectInput numbering).
namespace key {
inline constexpr int Esc = 0x01;
inline constexpr int Enter = 0x1C;
inline constexpr int Space = 0x39;
inline constexpr int Up = 0xC8;
inline constexpr int Down = 0xD0;
inline constexpr int Left = 0xCB;
inline constexpr int Right = 0xCD;
}  // namespace key

// The drawing area every frame is drawn into, whatever the window's size.
// The tools and scripts read these two from here (tools/assets/school.py).
inline constexpr int ScreenWidth = 1920;
inline constexpr int ScreenHeight = 1080;

// --- window and frame ---------------------------------------------------
enum class StartResult {
    Ok,
    AlreadyRunning,  // another copy of the game has the window (and was asked to
                     // come to the front): end quietly
    Failed,          // the platform cannot start; the reason is on stderr
};
// First thing in the program: makes the process safe to run (standard
// descriptors, signals: see kit/sdl/process_guard.h), then finds the game's
// files (pictures, sounds, grids, font) in the working directory, else
// beside the program, else in the data folder the installed packages put
// them in, and makes that folder the working directory, so that the game's
// relative paths reach them. False when none holds them; then stderr says
// where it looked and how to start the game.
bool FindGameFiles();
// Opens the window and audio.
StartResult Start();
void End();
// Handles window messages. Returns false once the window has been closed, on
// that call and every later one. Holds the game while the window is inactive
// or minimised.
bool Pump();
void ClearScreen();  // fill the drawing area with black
void Present();      // show the frame; paces to 60 frames a second

// --- clock and waits ----------------------------------------------------
int Clock();  // milliseconds since start, never negative
// Holds the game for ms milliseconds, keeping the window responsive and
// showing the frame as drawn so far; ends at once when the window is closed.
void Wait(int ms);

// --- keys ---------------------------------------------------------------
bool KeyDown(int scanCode);

// --- choices on screen --------------------------------------------------
// The title's or the pause menu's entries, said every frame they show, once
// the frame's keys have moved the cursor: where each entry is on the screen,
// top to bottom, and the one the cursor is on. A platform with a pointer of
// its own (the browser page's taps and clicks) moves the cursor to an entry
// and chooses it with the very keys the game reads; elsewhere nothing
// happens.
enum class Choices { Title, PauseMenu };
struct ChoiceBox {
    int x = 0, y = 0, w = 0, h = 0;
};
void ShowChoices(Choices menu, const ChoiceBox* entries, int count, int cursor);

// --- images -------------------------------------------------------------
int LoadImage(const char* path);
// Cuts a PNG into equal cells, numbered row by row from the top left, into
// out[0..total-1]. On failure every out slot is set to -1 and false returned.
bool LoadDividedImage(const char* path, int total, int columns, int rows, int cellWidth,
                      int cellHeight, int* out);
// Top-left corner at (x, y).
void DrawImage(int x, int y, int handle, bool transparent);
// Centre pixel (width/2, height/2) lands on (cx, cy).
void DrawScaled(int cx, int cy, double scale, double angle, int handle, bool transparent,
                bool mirrorX);
// Stretched into [left, right) x [top, bottom).
void DrawStretched(int left, int top, int right, int bottom, int handle, bool transparent);

// --- text ---------------------------------------------------------------
using Colour = unsigned int;
Colour MakeColour(int r, int g, int b);
void SetFontSize(int size);
// Top-left at (x, y); "\n" starts the next line at the same x.
void DrawText(int x, int y, Colour colour, const char* text);
// The message window's text, as the game draws it, once for each message in
// the frame that draws it; a frame without the call has no message. A page
// around the game may show it as well (the browser's, below the picture of
// a phone held upright).
void ShowMessage(const char* text);

// --- sound --------------------------------------------------------------
enum class PlayMode { Once, Loop };
int LoadSound(const char* path);
// Plays from the start on the sound's next voice (three per sound, used in
// turn; a voice still playing restarts). Returns at once.
void PlaySound(int handle, PlayMode mode);
void StopSound(int handle);  // stops every voice of the sound

// --- the player's settings ----------------------------------------------
// Beside the game's own menus the player sets volumes, keys, pad buttons,
// the text size, captions and the language (kit/settings.h). On the desktop
// F1 opens their panel over the picture and the game holds while it is
// open; they are kept in a file of the user's, read at Start. The language
// asked for on the command line ("" for none) wins over the file's for the
// run; main says it before Start.
void AskForLanguage(std::string_view code);

// --- a game kept for the next start -------------------------------------
// A browser may throw a hidden page away and load it again later. There the
// platform keeps the game's own record of where it stands, handed over in
// every frame of play, so that the next start goes on from it. The desktop
// keeps nothing: the pause menu's snapshot lives in memory only.
inline constexpr int KeptValueCount = 10;
struct KeptGame {
    bool playing = false;            // a game was in play, standing as `now` says
    int now[KeptValueCount] = {};    // the game as it stood, in the snapshot's order
    int saved[KeptValueCount] = {};  // the pause menu's snapshot
};
void KeepGame(const KeptGame& game);
// What an earlier start kept, if anything: true with `game` filled in.
// Asked once, at start.
bool TakeKeptGame(KeptGame* game);
// The player quit: nothing is kept for the next start.
void ForgetKeptGame();

// --- captions -----------------------------------------------------------
// Whether the game shows in words what its sounds tell (the chase's music).
// Auto: wherever the player cannot hear the game (no sound device; in a
// browser, the page's sound not started yet, muted or suspended); On and Off
// as the player asked (the command line's --captions, the page's control).
enum class Captions { Auto, On, Off };
void AskForCaptions(Captions asked);  // Auto until asked
bool CaptionsWanted();                // asked anew every frame: hearing comes and goes

}  // namespace kit
