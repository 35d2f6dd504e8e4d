/*
 * Values gathers what argv gives one option, and CaptionsFromArguments judges those values in
 * order, sending a bad one through Shown on its way into the message.
 */
#include "kit/command_line.h"

namespace kit::command_line {

// The views point into argv's own strings, which must outlive the result.
std::vector<std::optional<std::string_view>> Values(int argc, const char* const* argv,
                                                    std::string_view option) {
    std::vector<std::optional<std::string_view>> values;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i] != nullptr ? argv[i] : "";
        if (arg == option) {
            // The next word is the value whatever it looks like, and ++i keeps it from being read
            // as an option: "--captions --captions" gives one value, "--captions".
            if (i + 1 >= argc || argv[i + 1] == nullptr) values.emplace_back();
            else values.emplace_back(argv[++i]);
        } else if (arg.size() > option.size() && arg.starts_with(option) &&
                   arg[option.size()] == '=') {
            values.emplace_back(arg.substr(option.size() + 1));
        }
    }
    return values;
}

std::string Shown(std::string_view value) {
    constexpr std::size_t MaxShown = 40;
    std::string out;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (i == MaxShown) return out + "...";
        // Unsigned, or a byte from 0x80 up could be negative and index before Hex.
        const auto c = static_cast<unsigned char>(value[i]);
        if (c == '\\' || c == '"') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
        } else {
            static constexpr char Hex[] = "0123456789abcdef";
            out += {'\\', 'x', Hex[c >> 4], Hex[c & 15]};
        }
    }
    return out;
}

Captions CaptionsFromArguments(int argc, const char* const* argv, std::string* error) {
    Captions chosen = Captions::Auto;
    // A bad value leaves the choice as it stood, and a later good one does not clear the error.
    for (const std::optional<std::string_view>& value : Values(argc, argv, "--captions")) {
        if (value == "on" || value == "off") {
            chosen = value == "on" ? Captions::On : Captions::Off;
        } else if (error != nullptr) {
            *error = value ? "no captions setting \"" + Shown(*value) + "\" (on or off)"
                           : "--captions needs on or off";
        }
    }
    return chosen;
}

}  // namespace kit::command_line
