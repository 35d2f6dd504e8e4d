// Sound: every sound is decoded whole into memory (music too) and owns three
// mixer channels, its voices, used in turn. With no audio device the game
// plays silently: sounds whose file exists still load as live handles.
#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdio>
#include <unordered_map>

#include "kit/kit.h"
#include "kit/sdl/backend.h"
#include "kit/sdl/sdl_testing.h"

namespace kit {
namespace {

constexpr int Voices = 3;

struct Sound {
    Mix_Chunk* chunk = nullptr;  // null when playing silently
    int firstChannel = 0;
    int next = 0;                // the voice the next play uses
};

struct SoundState {
    bool open = false;
    bool paused = false;
    int channels = 0;
    std::unordered_map<int, Sound> sounds;
};

SoundState& S() {
    static SoundState s;
    return s;
}

Sound* Find(int handle) {
    if (handle <= 0) return nullptr;
    auto it = S().sounds.find(handle);
    return it == S().sounds.end() ? nullptr : &it->second;
}

bool FileExists(const char* path) {
    SDL_RWops* file = SDL_RWFromFile(path, "rb");
    if (file == nullptr) return false;
    SDL_RWclose(file);
    return true;
}

}  // namespace

int LoadSound(const char* path) {
    if (!sdl::Running() || path == nullptr) return -1;
    SoundState& s = S();
    Sound sound;
    if (s.open) {
        sound.chunk = Mix_LoadWAV(path);
        if (sound.chunk == nullptr) return -1;
        sound.firstChannel = s.channels;
        s.channels += Voices;
        Mix_AllocateChannels(s.channels);
    } else if (!FileExists(path)) {
        return -1;
    }
    int handle = sdl::NewHandle();
    s.sounds[handle] = sound;
    return handle;
}

void PlaySound(int handle, PlayMode mode) {
    Sound* sound = Find(handle);
    if (sound == nullptr || sound->chunk == nullptr) return;
    int channel = sound->firstChannel + sound->next;
    sound->next = (sound->next + 1) % Voices;
    // Playing on a busy channel restarts it with this play.
    Mix_PlayChannel(channel, sound->chunk, mode == PlayMode::Loop ? -1 : 0);
    if (S().paused) Mix_Pause(channel);
}

void StopSound(int handle) {
    Sound* sound = Find(handle);
    if (sound == nullptr || sound->chunk == nullptr) return;
    for (int v = 0; v < Voices; ++v) Mix_HaltChannel(sound->firstChannel + v);
}

namespace sdl {

bool OpenAudio() {
    SoundState& s = S();
    s = SoundState{};
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        std::fprintf(stderr, "firstbell: no audio (%s); playing without sound\n",
                     SDL_GetError());
        return false;
    }
    Mix_Init(MIX_INIT_MP3);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 2048) != 0) {
        std::fprintf(stderr, "firstbell: no audio device (%s); playing without sound\n",
                     Mix_GetError());
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    Mix_AllocateChannels(0);
    s.open = true;
    return true;
}

void FreeSounds() {
    SoundState& s = S();
    if (s.open) Mix_HaltChannel(-1);
    for (auto& [handle, sound] : s.sounds)
        if (sound.chunk != nullptr) Mix_FreeChunk(sound.chunk);
    s.sounds.clear();
}

void CloseAudio() {
    SoundState& s = S();
    if (s.open) {
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    s = SoundState{};
}

void PauseAllSounds() {
    if (S().open && !S().paused) Mix_Pause(-1);
    S().paused = true;
}

void ResumeAllSounds() {
    if (S().open && S().paused) Mix_Resume(-1);
    S().paused = false;
}

bool AudioOpen() { return S().open; }

int VoicesPlaying(int handle) {
    Sound* sound = Find(handle);
    if (sound == nullptr || sound->chunk == nullptr) return 0;
    int n = 0;
    for (int v = 0; v < Voices; ++v) n += Mix_Playing(sound->firstChannel + v) != 0;
    return n;
}

int VoicesPaused(int handle) {
    Sound* sound = Find(handle);
    if (sound == nullptr || sound->chunk == nullptr) return 0;
    int n = 0;
    for (int v = 0; v < Voices; ++v) {
        int channel = sound->firstChannel + v;
        n += Mix_Playing(channel) != 0 && Mix_Paused(channel) != 0;
    }
    return n;
}

}  // namespace sdl
}  // namespace kit
