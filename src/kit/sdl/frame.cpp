#include "kit/sdl/frame.h"

#include <SDL.h>

#include <algorithm>
#include <type_traits>
#include <utility>

#include "kit/kit.h"
#include "kit/sdl/backend.h"

namespace kit::sdl {
namespace {

// A frame without a clear for a very long time is no frame the game draws:
// past this many calls the record is dropped rather than grown.
constexpr std::size_t MostCalls = 20000;

bool IsClear(const DrawCall& call) { return std::holds_alternative<ClearCall>(call); }

// Hands the call to `each` as its own kind. Written out rather than through
// std::visit, whose table of functions the browser build's ASYNCIFY does
// not follow: drawing a picture or a text may wait there for its file.
template <class Each>
decltype(auto) WithKind(const DrawCall& call, Each each) {
    static_assert(std::variant_size_v<DrawCall> == 5, "a kind of call each() is not given");
    if (const auto* c = std::get_if<ImageCall>(&call)) return each(*c);
    if (const auto* c = std::get_if<ScaledCall>(&call)) return each(*c);
    if (const auto* c = std::get_if<StretchedCall>(&call)) return each(*c);
    if (const auto* c = std::get_if<TextCall>(&call)) return each(*c);
    return each(*std::get_if<ClearCall>(&call));
}

CallArea AreaOf(const DrawCall& call) {
    return WithKind(call, [](const auto& c) -> CallArea {
        if constexpr (std::is_same_v<std::decay_t<decltype(c)>, ClearCall>)
            return {WholeScreen, false};
        else return c.Area();
    });
}

}  // namespace

void Frame::Draw(const DrawCall& call) {
    unshown_ = clipped_ ? Union(unshown_, clip_) : WholeScreen;
    WithKind(call, [this](const auto& c) {
        if constexpr (std::is_same_v<std::decay_t<decltype(c)>, ClearCall>) Clear();
        else c.Draw();
    });
}

void Frame::Clear() {
    SDL_Renderer* r = drawing_;
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    if (clipped_) {
        // A clear ignores the clip: the part is filled instead.
        const SDL_Rect part{clip_.x, clip_.y, clip_.w, clip_.h};
        SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
        SDL_RenderFillRect(r, &part);
    } else {
        SDL_RenderClear(r);
    }
}

void Frame::Clip(const Box* part) {
    clipped_ = part != nullptr;
    if (clipped_) clip_ = *part;
    const SDL_Rect rect{clip_.x, clip_.y, clip_.w, clip_.h};
    SDL_RenderSetClipRect(drawing_, clipped_ ? &rect : nullptr);
}

void Frame::Add(DrawCall call) {
    if (drawing_ != nullptr && !HoldBack(call)) Draw(call);
}

bool Frame::HoldBack(const DrawCall& call) {
    if (!reuse_) return false;
    if (IsClear(call)) {
        // A new frame: it may repeat the one the area holds. Calls held back
        // before this clear would have been wiped by it anyway.
        if (recording_ && !fresh_) {
            calls_.resize(drawn_);
            before_.swap(calls_);
        }
        calls_.clear();
        calls_.push_back(call);
        recording_ = true;
        fresh_ = true;
        drawn_ = 0;
        return true;
    }
    if (!recording_) return false;
    if (calls_.size() >= MostCalls) {
        HandOver();
        return false;
    }
    calls_.push_back(call);
    return true;
}

Box Frame::Changes() const {
    Box changed;
    const std::size_t same = std::min(before_.size(), calls_.size());
    for (std::size_t i = 0; i < same; ++i) {
        if (before_[i] == calls_[i]) continue;
        changed = Union(changed, AreaOf(before_[i]).box);
        changed = Union(changed, AreaOf(calls_[i]).box);
    }
    for (std::size_t i = same; i < before_.size(); ++i)
        changed = Union(changed, AreaOf(before_[i]).box);
    for (std::size_t i = same; i < calls_.size(); ++i)
        changed = Union(changed, AreaOf(calls_[i]).box);
    changed = Intersection(changed, WholeScreen);
    // A scaled picture is drawn whole or not at all.
    for (bool grown = !changed.Empty(); grown && changed != WholeScreen;) {
        grown = false;
        for (const DrawCall& call : calls_) {
            if (!std::holds_alternative<ScaledCall>(call) &&
                !std::holds_alternative<StretchedCall>(call))
                continue;
            const CallArea area = AreaOf(call);
            const Box seen = Intersection(area.box, WholeScreen);
            if (!area.scaled || !seen.Overlaps(changed) || changed.Contains(seen)) continue;
            changed = Union(changed, seen);
            grown = true;
        }
    }
    return changed;
}

void Frame::Replay(std::size_t from, const Box* part) {
    if (part != nullptr) Clip(part);
    for (std::size_t i = from; i < calls_.size(); ++i) {
        const DrawCall& call = calls_[i];
        // A clear that the next call paints over, a screen-sized picture
        // (the title), is no fill of its own: the picture sets every pixel.
        const auto* next = i + 1 < calls_.size() ? std::get_if<ImageCall>(&calls_[i + 1]) : nullptr;
        if (IsClear(call) && next != nullptr &&
            next->PaintsOver(part != nullptr ? *part : WholeScreen))
            continue;
        if (part == nullptr || IsClear(call) || AreaOf(call).box.Overlaps(*part)) Draw(call);
    }
    if (part != nullptr) Clip(nullptr);
}

void Frame::DrawHeldBack() {
    if (!recording_) return;
    if (!fresh_) {
        // Drawn on since the held-back calls were last drawn.
        if (drawn_ < calls_.size()) Replay(drawn_, nullptr);
        drawn_ = calls_.size();
        return;
    }
    if (!known_) {
        Replay(0, nullptr);
    } else if (calls_ != before_) {
        const bool goesOn = before_.size() < calls_.size() &&
                            std::equal(before_.begin(), before_.end(), calls_.begin());
        if (goesOn) {
            Replay(before_.size(), nullptr);
        } else {
            const Box changed = Changes();
            if (changed == WholeScreen) Replay(0, nullptr);
            else if (!changed.Empty()) Replay(0, &changed);
        }
    }
    known_ = true;
    fresh_ = false;
    drawn_ = calls_.size();
    before_.clear();
}

void Frame::PixelsLost() {
    known_ = false;
    unshown_ = WholeScreen;
    if (!recording_) return;
    // Everything since the last clear is drawn again at the next DrawHeldBack.
    fresh_ = true;
    drawn_ = 0;
    before_.clear();
}

void Frame::HandOver() {
    DrawHeldBack();
    recording_ = false;
    known_ = false;
    fresh_ = false;
    drawn_ = 0;
    calls_.clear();
    before_.clear();
}

void Frame::SetReuse(bool on) {
    HandOver();
    reuse_ = on;
}

}  // namespace kit::sdl
