// The command line's --captions, read as --lang is.
#include "kit/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using kit::Captions;
namespace cl = kit::command_line;

// A refused value is reported but leaves the choice made before it: "on" and then a bad value
// stays On, a bad value alone stays Auto. Of two good values the later wins.
TEST(CommandLine, CaptionsAreOnOffOrLeftToThePlatform) {
    const struct {
        std::vector<const char*> args;
        Captions chosen;
        // The whole message, empty when nothing is refused. An escape byte in the value is
        // expected back as the four characters \x1b, so printing the message cannot drive a
        // terminal.
        std::string error;
    } cases[] = {
        {{}, Captions::Auto, ""},
        {{"--captions", "on"}, Captions::On, ""},
        {{"--captions=off"}, Captions::Off, ""},
        {{"--lang", "en", "--captions", "off", "--captions=on"}, Captions::On, ""},
        {{"--captions", "yes"}, Captions::Auto, "no captions setting \"yes\" (on or off)"},
        {{"--captions=ON"}, Captions::Auto, "no captions setting \"ON\" (on or off)"},
        {{"--captions", "on", "--captions=\x1b[2J"},
         Captions::On,
         "no captions setting \"\\x1b[2J\" (on or off)"},
        {{"--captions"}, Captions::Auto, "--captions needs on or off"},
        {{"--captionsx", "on", "--captions-on"}, Captions::Auto, ""},
    };
    for (const auto& c : cases) {
        // No null pointer ends this array, unlike main's argv, so a missing value shows only by
        // the count: 2 for a lone --captions.
        std::vector<const char*> argv{"firstbell"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        std::string error;
        EXPECT_EQ(cl::CaptionsFromArguments(static_cast<int>(argv.size()), argv.data(), &error),
                  c.chosen)
            << c.args.size();
        EXPECT_EQ(error, c.error);
    }
}

}  // namespace
