// What the command line asks of the platform besides the language
// (kit/language.h): `--captions on|off`. The reading of an option's values
// and the way a bad value is shown are shared with `--lang`. No SDL here.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kit/kit.h"

namespace kit::command_line {

// Every value given to `option` ("--lang"), as "--lang VALUE" or
// "--lang=VALUE", in the order given; nothing for an option that ends the
// line without its value.
std::vector<std::optional<std::string_view>> Values(int argc, const char* const* argv,
                                                    std::string_view option);

// A value from the command line as a one-line message shows it: printable
// ASCII as it is, every other byte (a line break, a terminal's escape
// sequence, a letter of another script) as \xNN, and a long one cut short.
std::string Shown(std::string_view value);

// Captions as asked for by "--captions on" or "--captions off" (also
// "--captions=on"; the last one counts); Auto when none is asked for. A
// value that is neither is not used: `error` says why.
Captions CaptionsFromArguments(int argc, const char* const* argv, std::string* error);

}  // namespace kit::command_line
