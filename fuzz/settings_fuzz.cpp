// Fuzzing the settings reader with libFuzzer: any bytes as a settings file's
// text, with AddressSanitizer and UndefinedBehaviorSanitizer watching. Beyond
// memory safety, for any text:
//   - a refusal always gives a one-line reason;
//   - what is read is settings the game can use (every game key keeps a key,
//     none is shared, volumes and sizes on their steps);
//   - what is read, written again, reads back the same and writes the same
//     bytes (the file a save makes is the file the next start reads).
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "kit/settings.h"

namespace s = kit::settings;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string why;
    const auto read = s::Read(text, &why);
    if (!read) {
        if (why.empty() || why.find('\n') != std::string::npos) std::abort();
        return 0;
    }
    if (!s::CheckKeys(read->keys).empty() || !s::CheckPadButtons(read->padButtons).empty())
        std::abort();
    for (int v : {read->musicVolume, read->effectsVolume})
        if (v < 0 || v > 100 || v % 10 != 0) std::abort();
    if (read->touchSize != 100 && read->touchSize != 125 && read->touchSize != 150) std::abort();
    const std::string written = s::Write(*read);
    const auto again = s::Read(written, &why);
    if (!again || !(*again == *read) || s::Write(*again) != written) std::abort();
    return 0;
}
