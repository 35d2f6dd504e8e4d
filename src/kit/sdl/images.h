// The pictures as the started backend keeps them (core.h; images.cpp loads
// and draws them).
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace kit::sdl {

struct Picture;  // one file, decoded once (images.cpp)

// What a handle draws: a picture, or a cell of it.
struct Image {
    std::shared_ptr<Picture> picture;
    int index = 0;      // its cell
    std::string asked;  // the path the game loaded it by ("" for a copy for an input)
};

// A picture's copies with the words of the other kinds of input (a pad's,
// touch's, the keyboard's with Enter's part on a key of the player's own:
// kit/input.h), found as it loads and each opened at its first draw while
// its kind is in hand, under a handle of its own: a frame that shows the
// copy in place of the picture is a changed frame.
struct InputCopies {
    std::string path[3];  // for a pad, for touch, for the player's keys; "" where there is none
    int handle[3] = {};   // 0 until opened; -1 where it cannot be drawn
};

struct Pictures {
    Pictures() = default;
    // Every texture goes, before the renderer does.
    ~Pictures();
    Pictures(const Pictures&) = delete;
    Pictures& operator=(const Pictures&) = delete;

    // The language spoken has changed: every picture that one language or
    // the other has its own copy of is drawn from the copy of the language
    // now.
    void FollowLanguage();

    std::vector<std::shared_ptr<Picture>> loaded;      // in load order
    std::unordered_map<int, Image> images;             // live handles
    std::unordered_map<int, InputCopies> inputCopies;  // by the picture's handle
};

}  // namespace kit::sdl
