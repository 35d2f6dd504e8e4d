// Sound. A short sound (an effect, the footsteps) is decoded whole into
// memory and owns three mixer channels, its voices, used in turn. A long one
// (music) is streamed: it plays through SDL_mixer's music stream, which
// decodes as it plays, to the same samples, loop seam included, in a small
// fraction of the memory. There is one music stream, so one long sound plays
// at a time: playing another stops it, and a long sound has a single voice.
// With no audio device the game plays silently: sounds whose file exists
// still load as live handles.
//
// Loading only checks that the file is there (a regular file of at most
// kit::MaxSoundBytes; a folder, a pipe, a device or a larger file loads as a
// missing one does) and queues it for the decoding thread (decoder.h), which
// decodes a short sound and opens a long one for streaming. The first play
// does that on the spot, or waits for the thread, if it has not been done
// yet. A file that turns out not to be a sound plays nothing.
#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdio>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "kit/files.h"
#include "kit/kit.h"
#include "kit/sdl/backend.h"
#include "kit/sdl/decoder.h"
#include "kit/sdl/hooks.h"

namespace kit {
namespace {

constexpr int Voices = 3;
// Files bigger than this are music: 256 KB of MP3 is about 15 s of sound,
// 2.6 MB once decoded.
constexpr Sint64 StreamedFileBytes = 256 * 1024;

struct SoundFile : sdl::DecodeJob {
    std::string path;
    Sint64 bytes = 0;
    bool streamed = false;
    // Once decoded; null if it is not a sound.
    sdl::Owned<Mix_Chunk> chunk;
    sdl::Owned<Mix_Music> music;
    std::string failure;    // why it is not a sound, in the decoder's words
    bool reported = false;  // on the game's thread
    void Decode() override {
        // Music keeps its file open to decode as it plays: only a whole
        // decoding may be cut short when the kit ends.
        if (streamed) {
            // Its kind from the name first, as Mix_LoadMUS takes it.
            const bool mp3 =
                path.size() >= 4 && SDL_strcasecmp(path.c_str() + path.size() - 4, ".mp3") == 0;
            if (SDL_RWops* file = sdl::OpenAsset(path.c_str(), kit::MaxSoundBytes))
                music.reset(Mix_LoadMUSType_RW(file, mp3 ? MUS_MP3 : MUS_NONE, 1));
        } else if (SDL_RWops* file = sdl::OpenForDecoding(path.c_str(), kit::MaxSoundBytes)) {
            chunk.reset(Mix_LoadWAV_RW(file, 1));
        }
        if (chunk == nullptr && music == nullptr) failure = Mix_GetError();  // this thread's
    }
    // A short sound is decoded whole; music is only opened.
    sdl::DecodeCost Cost() const override {
        if (streamed) return {.kind = 2, .units = 1, .guessUsPerUnit = 20000};
        return {.kind = 1, .units = double(bytes), .guessUsPerUnit = 1.0};
    }
};

struct Sound {
    std::shared_ptr<SoundFile> file;  // null when playing silently
    int firstChannel = 0;
    int next = 0;  // the voice the next play uses
};

// Once for each file.
void Report(const std::string& path, const std::string& why) {
    static std::unordered_set<std::string> reported;
    if (!reported.insert(path).second) return;
    std::fprintf(stderr, "firstbell: cannot load the sound \"%s\": %s\n", path.c_str(),
                 why.c_str());
}

// The decoded file, decoded now or waited for if need be; null if it is not
// a sound (said once on stderr, with the decoder's reason).
SoundFile* WaitForFile(Sound& sound) {
    if (sound.file == nullptr) return nullptr;
    SoundFile& file = *sound.file;
    sdl::FinishDecode(file);
    if (file.chunk != nullptr || file.music != nullptr) return &file;
    if (!file.reported)
        Report(file.path, file.failure.empty() ? "it was not decoded" : file.failure);
    file.reported = true;
    return nullptr;
}

// The same without waiting: null while it is still decoding (such a sound
// has never played).
SoundFile* FileIfDecoded(Sound& sound) {
    if (sound.file == nullptr || !sdl::Decoded(*sound.file)) return nullptr;
    return sound.file->chunk != nullptr || sound.file->music != nullptr ? sound.file.get()
                                                                        : nullptr;
}

struct SoundState {
    bool open = false;
    bool paused = false;
    int channels = 0;
    int musicOwner = 0;  // the handle whose music the stream plays, or 0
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

// The file's size in bytes, or -1 if it cannot be opened, is not a regular
// file or is larger than MaxSoundBytes (kit/files.h): such a file loads as a
// missing one does (said on stderr), and is never decoded.
Sint64 FileBytes(const char* path) {
    const kit::InputFile file(path, kit::MaxSoundBytes);
    if (!file.IsOpen()) Report(path, "the file " + file.Why());
    return file.IsOpen() ? file.Size() : -1;
}

// Whether the music stream is playing this sound now.
bool StreamPlays(int handle) { return S().musicOwner == handle && Mix_PlayingMusic() != 0; }

}  // namespace

int LoadSound(const char* path) {
    if (!sdl::Running() || path == nullptr) return -1;
    SoundState& s = S();
    Sound sound;
    const Sint64 bytes = FileBytes(path);
    if (bytes < 0) return -1;
    if (s.open) {
        sound.file = std::make_shared<SoundFile>();
        sound.file->path = path;
        sound.file->bytes = bytes;
        sound.file->streamed = bytes > StreamedFileBytes;
        sdl::QueueDecode(sound.file);
        if (!sound.file->streamed) {
            sound.firstChannel = s.channels;
            s.channels += Voices;
            Mix_AllocateChannels(s.channels);
        }
    }
    int handle = sdl::NewHandle();
    s.sounds[handle] = sound;
    return handle;
}

void PlaySound(int handle, PlayMode mode) {
    Sound* sound = Find(handle);
    if (sound == nullptr) return;
    SoundFile* file = WaitForFile(*sound);
    if (file == nullptr) return;
    if (file->streamed) {
        // Starting the stream restarts it from the beginning.
        Mix_HaltMusic();
        Mix_PlayMusic(file->music.get(), mode == PlayMode::Loop ? -1 : 0);
        S().musicOwner = handle;
        if (S().paused) Mix_PauseMusic();
        return;
    }
    Mix_Chunk* chunk = file->chunk.get();
    int channel = sound->firstChannel + sound->next;
    sound->next = (sound->next + 1) % Voices;
    // Playing on a busy channel restarts it with this play.
    Mix_PlayChannel(channel, chunk, mode == PlayMode::Loop ? -1 : 0);
    if (S().paused) Mix_Pause(channel);
}

void StopSound(int handle) {
    Sound* sound = Find(handle);
    if (sound == nullptr) return;
    SoundFile* file = FileIfDecoded(*sound);
    if (file == nullptr) return;
    if (file->streamed) {
        if (S().musicOwner == handle) {
            Mix_HaltMusic();
            S().musicOwner = 0;
        }
        return;
    }
    for (int v = 0; v < Voices; ++v) Mix_HaltChannel(sound->firstChannel + v);
}

namespace sdl {

bool OpenAudio() {
    SoundState& s = S();
    s = SoundState{};
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        std::fprintf(stderr, "firstbell: no audio (%s); playing without sound\n", SDL_GetError());
        return false;
    }
    Mix_Init(MIX_INIT_MP3);
#ifdef __EMSCRIPTEN__
    // The browser asks the page for sound between the game's frames: a
    // buffer that outlasts a frame or two keeps the sound whole.
    constexpr int bufferSamples = 2048;
#else
    constexpr int bufferSamples = 512;
#endif
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, bufferSamples) != 0) {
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
    StopDecoding();
    if (s.open) {
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
    }
    for (auto& [handle, sound] : s.sounds) {  // the device closes next
        if (sound.file == nullptr) continue;
        sound.file->chunk.reset();
        sound.file->music.reset();
    }
    s.sounds.clear();
    s.musicOwner = 0;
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
    if (S().open && !S().paused) {
        Mix_Pause(-1);
        Mix_PauseMusic();
    }
    S().paused = true;
}

void ResumeAllSounds() {
    if (S().open && S().paused) {
        Mix_Resume(-1);
        Mix_ResumeMusic();
    }
    S().paused = false;
}

bool AudioOpen() { return S().open; }

int VoicesPlaying(int handle) {
    Sound* sound = Find(handle);
    if (sound == nullptr) return 0;
    SoundFile* file = FileIfDecoded(*sound);
    if (file == nullptr) return 0;
    if (file->streamed) return StreamPlays(handle) ? 1 : 0;
    int n = 0;
    for (int v = 0; v < Voices; ++v) n += Mix_Playing(sound->firstChannel + v) != 0;
    return n;
}

int VoicesPaused(int handle) {
    Sound* sound = Find(handle);
    if (sound == nullptr) return 0;
    SoundFile* file = FileIfDecoded(*sound);
    if (file == nullptr) return 0;
    if (file->streamed) return StreamPlays(handle) && Mix_PausedMusic() != 0 ? 1 : 0;
    int n = 0;
    for (int v = 0; v < Voices; ++v) {
        int channel = sound->firstChannel + v;
        n += Mix_Playing(channel) != 0 && Mix_Paused(channel) != 0;
    }
    return n;
}

}  // namespace sdl
}  // namespace kit
