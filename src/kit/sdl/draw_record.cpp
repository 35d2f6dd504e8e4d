#include "kit/sdl/draw_record.h"

#include "kit/kit.h"
#include "kit/sdl/backend.h"

namespace kit::sdl {
namespace {

// A frame without a clear for a very long time is no frame the game draws:
// past this many calls the record is dropped rather than grown.
constexpr std::size_t MostCalls = 20000;

}  // namespace

void Execute(const DrawCall& call) {
    switch (call.kind) {
        case DrawCall::Kind::Clear: kit::ClearScreen(); break;
        case DrawCall::Kind::Image: kit::DrawImage(call.a, call.b, call.handle, call.transparent); break;
        case DrawCall::Kind::Scaled:
            kit::DrawScaled(call.a, call.b, call.scale, call.angle, call.handle, call.transparent,
                            call.mirror);
            break;
        case DrawCall::Kind::Stretched:
            kit::DrawStretched(call.a, call.b, call.c, call.d, call.handle, call.transparent);
            break;
        case DrawCall::Kind::Text: DrawTextAtSize(call.c, call.a, call.b, call.colour, call.text.c_str()); break;
    }
}

bool DrawRecord::HoldBack(const DrawCall& call) {
    if (replaying_) return false;
    if (!enabled_) return false;
    if (call.kind == DrawCall::Kind::Clear) {
        // A new frame: it may repeat the one the area holds. Calls held back
        // before this clear would have been wiped by it anyway.
        if (known_ && !shown_.empty()) {
            holding_ = true;
            held_.assign(1, call);
            return true;
        }
        known_ = true;
        holding_ = false;
        shown_.assign(1, call);
        return false;
    }
    if (!known_) return false;
    if (holding_) {
        if (held_.size() < shown_.size() && shown_[held_.size()] == call) {
            held_.push_back(call);
            return true;
        }
        DrawHeldBack();
    }
    if (shown_.size() >= MostCalls) {
        known_ = false;
        shown_.clear();
        return false;
    }
    shown_.push_back(call);
    return false;
}

void DrawRecord::DrawHeldBack() {
    // Held back calls that repeat the whole of what the area holds need no
    // drawing: the area is already that.
    if (held_.size() < shown_.size()) {
        replaying_ = true;
        for (const DrawCall& call : held_) Execute(call);
        replaying_ = false;
    }
    shown_.swap(held_);
    held_.clear();
    holding_ = false;
}

void DrawRecord::Settle() {
    if (holding_ && held_.size() < shown_.size()) DrawHeldBack();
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
    holding_ = false;
    known_ = false;
    shown_.clear();
    held_.clear();
}

}  // namespace kit::sdl
