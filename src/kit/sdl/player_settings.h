// The player's settings in the running backend (kit/settings_desk.h): read
// at Start and put in force (keys, pad buttons, volumes, language), and on
// the desktop the panel that F1 opens, drawn over the picture while the game
// holds (kit_sdl.cpp holds it).
#pragma once

#include <SDL.h>

#include <string>
#include <vector>

#include "kit/sdl/backend.h"
#include "kit/settings.h"
#include "kit/settings_panel.h"

namespace kit::sdl {

// Reads the player's settings from their file (where the platform keeps
// one) and puts them in force; a file that is not used is said on stderr.
void StartPlayerSettings();
// Puts settings in force: every change the panel makes, at once.
void ApplyPlayerSettings(const settings::Settings& now, const settings::Settings& before);

// The open panel over the picture: what the area showed when it opened,
// dimmed, under the panel's rows, in letters large enough for the window's
// size.
class PanelView {
public:
    // Keeps the picture the area holds now (what the panel covers).
    explicit PanelView(SDL_Window* window);
    // Draws the panel where it differs from what was drawn last (or the
    // window's size changed); true when it drew.
    bool Draw(const settings::Panel& panel);

private:
    SDL_Window* window_;
    Owned<SDL_Texture> backdrop_;
    std::vector<settings::PanelRow> rows_;
    std::string note_;
    int size_ = 0;
    bool drawn_ = false;
};

// The size of the panel's letters for the window's picture: at least the
// game's messages' (24 px in the drawing area), larger where the picture is
// shown so small that they would read smaller than the game's texts may
// (text_size.h).
int PanelTextSize(double pictureScale);

}  // namespace kit::sdl
