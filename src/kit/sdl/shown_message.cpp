#include "kit/sdl/shown_message.h"

#include <utility>

#include "kit/kit.h"
#include "kit/language.h"

namespace kit {
namespace {

struct FrameMessage {
    std::string now;   // shown since the last take
    std::string last;  // what the last take gave
};

FrameMessage& M() {
    static auto* m = new FrameMessage;  // never destroyed: no work at the exit
    return *m;
}

}  // namespace

void ShowMessage(const char* text) {
    if (text == nullptr || *text == '\0') return;
    std::string& now = M().now;
    if (!now.empty()) now += '\n';
    now += language::Translate(text);
}

namespace sdl {

std::string TakeFrameMessage(bool* changed) {
    FrameMessage& m = M();
    if (changed != nullptr) *changed = m.now != m.last;
    m.last = std::move(m.now);
    m.now.clear();
    return m.last;
}

}  // namespace sdl
}  // namespace kit
