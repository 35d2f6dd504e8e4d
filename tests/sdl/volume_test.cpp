// The player's two volumes as heard: the game's music and one of its effects
// played in turn on SDL's disk audio driver, which writes the mixed output to
// a file, with the volumes read from a settings file at start. At music 0 %
// and effects 100 % the music is silent and the effect is heard; the reverse
// the other way round.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "kit/settings.h"
#include "sdl/sdl_fixture.h"

namespace fs = std::filesystem;

namespace {

using namespace sdltest;

class Volume : public UnstartedKitTest {};

// The loudness (root mean square of the 16-bit samples) of the mixed output
// written between two points of the file.
double Loudness(const std::string& path, std::uintmax_t from, std::uintmax_t to) {
    std::ifstream in(path, std::ios::binary);
    in.seekg(static_cast<std::streamoff>(from));
    std::vector<std::int16_t> samples((to - from) / 2);
    in.read(reinterpret_cast<char*>(samples.data()),
            static_cast<std::streamsize>(samples.size() * 2));
    samples.resize(static_cast<std::size_t>(in.gcount() / 2));
    if (samples.empty()) return 0;
    double sum = 0;
    for (std::int16_t s : samples) sum += double(s) * s;
    return std::sqrt(sum / samples.size());
}

struct Heard {
    double music = 0, effect = 0;
};

// Starts the game's kit with these volumes in the settings file, plays the
// title's music alone, then one effect alone, and measures each.
Heard PlayAt(const Scratch& scratch, int music, int effects) {
    const std::string config = scratch.Path("config-" + std::to_string(music));
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    kit::settings::Settings s;
    s.musicVolume = music;
    s.effectsVolume = effects;
    std::string error;
    EXPECT_TRUE(kit::settings::Save(kit::settings::FilePath(), s, &error)) << error;
    const std::string out = scratch.Path("mix-" + std::to_string(music) + ".raw");
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", out.c_str(), 1);
    Heard heard;
    if (kit::Start() != kit::StartResult::Ok) {
        ADD_FAILURE() << "no start";
        return heard;
    }
    if (!kit::sdl::AudioOpen()) {
        kit::End();
        ADD_FAILURE() << "no disk audio driver";
        return heard;
    }
    const int bgm = kit::LoadSound("RuvoSound/RuvoBgm.mp3");  // streamed: music
    const int pickUp = kit::LoadSound("RuvoSound/PickUp.mp3");
    auto written = [&] { return fs::file_size(out); };
    // Each measured well inside its own stretch, away from the device's buffers.
    kit::PlaySound(bgm, kit::PlayMode::Loop);
    kit::Wait(300);
    std::uintmax_t from = written();
    kit::Wait(400);
    heard.music = Loudness(out, from, written());
    kit::StopSound(bgm);
    kit::Wait(200);
    kit::PlaySound(pickUp, kit::PlayMode::Once);
    kit::Wait(100);
    from = written();
    kit::Wait(200);
    heard.effect = Loudness(out, from, written());
    kit::End();
    unsetenv("SDL_DISKAUDIOFILE");
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    unsetenv("XDG_CONFIG_HOME");
    return heard;
}

TEST_F(Volume, MusicAndEffectsEachFollowTheirOwnVolume) {
    const Heard effectsOnly = PlayAt(scratch, 0, 100);
    const Heard musicOnly = PlayAt(scratch, 100, 0);
    // Silence is exactly zero; a sound played at full volume is far louder.
    constexpr double Loud = 300;
    EXPECT_EQ(effectsOnly.music, 0);
    EXPECT_GT(effectsOnly.effect, Loud);
    EXPECT_GT(musicOnly.music, Loud);
    EXPECT_EQ(musicOnly.effect, 0);
}

}  // namespace
