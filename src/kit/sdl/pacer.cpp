#include "kit/sdl/pacer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "kit/sdl/platform.h"
#include "kit/sdl/presenter.h"

namespace kit::sdl {
namespace {

// Sleeps until the high-resolution clock reaches the given time, up to a
// millisecond late, and never longer than a frame: a deadline further off
// than that is no frame's (a clock that jumped), and the frame goes now.
void SleepUntil(double us) {
    const double left = std::min(us - NowUs(), FrameUs);
    if (left > 0) SDL_Delay(static_cast<Uint32>(std::ceil(left / 1000)));
}

}  // namespace

double NowUs() {
    static const double perUs = static_cast<double>(SDL_GetPerformanceFrequency()) / 1e6;
    return static_cast<double>(SDL_GetPerformanceCounter()) / perUs;
}

void Pacer::Use(Presenter* presenter, bool vsync) {
    presenter_ = presenter;
    gaps_.clear();
    deadline_ = 0;
    // The browser's frame clock paces (BeforePresent); a presenter that
    // cannot wait for the refresh is paced by the timer.
    vsync_ = !PacesFrames() && presenter_ != nullptr && presenter_->SetVsync(vsync);
}

void Pacer::Restart() {
    deadline_ = 0;
    lastPresent_ = 0;
}

double Pacer::SpareUs() const {
    if (PacesFrames()) return FrameSpareUs();
    const double due = deadline_ > 0 ? deadline_ : lastPresent_ > 0 ? lastPresent_ + FrameUs : 0;
    return due > 0 ? std::max(0.0, due - NowUs()) : 0;
}

void Pacer::BeforePresent(bool shown) {
    if (PacesFrames()) {
        WaitForFrame();
        return;
    }
    if (vsync_ && shown) {
        deadline_ = 0;
        return;
    }
    const double now = NowUs();
    // Frames not shown after one that waited for the refresh: a frame after
    // that one, and so on.
    if (vsync_ && deadline_ <= 0 && lastPresent_ > 0) deadline_ = lastPresent_ + FrameUs;
    if (deadline_ <= 0 || now - deadline_ > FrameUs || deadline_ - now > FrameUs) {
        deadline_ = now;  // first frame, late by more than a frame, or a clock that jumped
    } else {
        SleepUntil(deadline_);
    }
    deadline_ += FrameUs;
}

void Pacer::AfterPresent(bool shown) {
    const double now = NowUs();
    if (vsync_ && shown && lastShown_ && lastPresent_ > 0) {
        // A display may say 60 Hz while its presents come faster (vsync
        // ignored, or waited for in whole milliseconds: 62.5 a second) or at
        // another rate: the game would run too fast or too slow. The average
        // gap between presents tells, leaving out the shortest and longest
        // few so that a slow frame now and then does not.
        gaps_.push_back(now - lastPresent_);
        if (gaps_.size() == GapsJudged) {
            std::sort(gaps_.begin(), gaps_.end());
            double sum = 0;
            for (std::size_t i = GapsLeftOut; i < GapsJudged - GapsLeftOut; ++i) sum += gaps_[i];
            const double typical = sum / static_cast<double>(GapsJudged - 2 * GapsLeftOut);
            gaps_.clear();
            if (std::abs(typical - FrameUs) > FrameUs * 0.02) Use(presenter_, false);
        }
    }
    lastShown_ = shown;
    lastPresent_ = now;
}

}  // namespace kit::sdl
