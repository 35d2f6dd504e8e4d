// Keeps presents to 60 a second. Where the display itself runs at 60 Hz the
// presenter waits for its refresh (vsync); everywhere else, and where vsync
// turns out not to give 60 presents a second, a timer does. A frame that
// repeats the one on screen is not shown at all; it keeps its place in the
// rhythm by the timer. Where the platform paces frames itself (the browser),
// the pacer leaves it to the platform.
#pragma once

#include <cstddef>
#include <vector>

namespace kit::sdl {

class Presenter;

inline constexpr double FrameUs = 1'000'000.0 / 60.0;

// The high-resolution clock, in microseconds.
double NowUs();

class Pacer {
public:
    // Vsync on where asked and the presenter can; the timer otherwise.
    void Use(Presenter* presenter, bool vsync);
    // After a wait or a hold the next frame starts a fresh rhythm.
    void Restart();
    // How long until this frame is due to be shown; 0 when not known.
    double SpareUs() const;
    // `shown`: the frame goes to the window (and waits for the refresh
    // where vsync is on).
    void BeforePresent(bool shown);
    void AfterPresent(bool shown);

private:
    Presenter* presenter_ = nullptr;
    bool vsync_ = false;
    static constexpr std::size_t GapsJudged = 31;
    static constexpr std::size_t GapsLeftOut = 5;  // at each end
    std::vector<double> gaps_;
    double deadline_ = 0;
    double lastPresent_ = 0;
    bool lastShown_ = false;
};

}  // namespace kit::sdl
