#include "kit/sdl/draw_record.h"

#include <algorithm>

#include "kit/kit.h"
#include "kit/sdl/backend.h"

namespace kit::sdl {
namespace {

// A frame without a clear for a very long time is no frame the game draws:
// past this many calls the record is dropped rather than grown.
constexpr std::size_t MostCalls = 20000;

}  // namespace

void Execute(const DrawCall& call) {
    NoteDrawing();
    switch (call.kind) {
        case DrawCall::Kind::Clear: ClearNow(); break;
        case DrawCall::Kind::Text: DrawTextNow(call); break;
        default: DrawPictureNow(call); break;
    }
}

CallArea AreaOf(const DrawCall& call) {
    switch (call.kind) {
        case DrawCall::Kind::Clear: return {WholeScreen, false};
        case DrawCall::Kind::Text: return {TextArea(call), false};
        default: return PictureArea(call);
    }
}

void DrawRecord::Add(const DrawCall& call) {
    if (Running() && !HoldBack(call)) Execute(call);
}

bool DrawRecord::HoldBack(const DrawCall& call) {
    if (!enabled_) return false;
    if (call.kind == DrawCall::Kind::Clear) {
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
        Forget();
        return false;
    }
    calls_.push_back(call);
    return true;
}

Box DrawRecord::Changes() const {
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
            if (call.kind != DrawCall::Kind::Scaled && call.kind != DrawCall::Kind::Stretched)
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

void DrawRecord::Replay(std::size_t from, const Box* part) {
    if (part != nullptr) ClipDrawing(part);
    for (std::size_t i = from; i < calls_.size(); ++i) {
        const DrawCall& call = calls_[i];
        if (part == nullptr || call.kind == DrawCall::Kind::Clear ||
            AreaOf(call).box.Overlaps(*part))
            Execute(call);
    }
    if (part != nullptr) ClipDrawing(nullptr);
}

void DrawRecord::Settle() {
    if (!recording_) return;
    if (!fresh_) {
        // Drawn on after the area was last settled.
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

void DrawRecord::Lost() {
    known_ = false;
    if (!recording_) return;
    // Everything since the last clear is drawn again at the next settle.
    fresh_ = true;
    drawn_ = 0;
    before_.clear();
}

void DrawRecord::Forget() {
    Settle();
    Reset();
}

void DrawRecord::SetEnabled(bool on) {
    Forget();
    enabled_ = on;
}

void DrawRecord::Reset() {
    recording_ = false;
    known_ = false;
    fresh_ = false;
    drawn_ = 0;
    calls_.clear();
    before_.clear();
}

}  // namespace kit::sdl
