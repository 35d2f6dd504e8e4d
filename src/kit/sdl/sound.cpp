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

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <memory>
#include <string>
#include <unordered_map>

#include "kit/files.h"
#include "kit/kit.h"
#include "kit/sdl/backend.h"
#include "kit/sdl/core.h"
#include "kit/sdl/decoder.h"
#include "kit/sdl/platform.h"
#include "kit/sdl/sound_table.h"

namespace kit {
namespace sdl {

void SoundFile::Decode() {
    // Music decodes as it plays, from its file's bytes, which it keeps.
    if (streamed) {
        // Its kind from the name first, as Mix_LoadMUS takes it.
        const bool mp3 =
            path.size() >= 4 && SDL_strcasecmp(path.c_str() + path.size() - 4, ".mp3") == 0;
        if (SDL_RWops* file = ReadWhole(path.c_str(), kit::MaxSoundBytes, musicFile))
            music.reset(Mix_LoadMUSType_RW(file, mp3 ? MUS_MP3 : MUS_NONE, 1));
    } else {
        std::string contents;
        if (SDL_RWops* file = ReadWhole(path.c_str(), kit::MaxSoundBytes, contents))
            chunk.reset(Mix_LoadWAV_RW(file, 1));
    }
    if (chunk == nullptr && music == nullptr) failure = Mix_GetError();  // this thread's
}

// Every sound stops and is freed before the device closes.
SoundState::~SoundState() {
    if (open) {
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
    }
    for (auto& [handle, sound] : sounds) {
        if (sound.file == nullptr) continue;
        sound.file->chunk.reset();
        sound.file->music.reset();
    }
    if (open) Mix_CloseAudio();
    if (subsystem) {
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

SoundState& Sounds() { return Started()->sound; }

Sound* FindSound(int handle) {
    if (handle <= 0 || Started() == nullptr) return nullptr;
    auto it = Sounds().sounds.find(handle);
    return it == Sounds().sounds.end() ? nullptr : &it->second;
}

SoundFile* FileIfDecoded(Sound& sound) {
    if (sound.file == nullptr || !Decoded(*sound.file)) return nullptr;
    return sound.file->chunk != nullptr || sound.file->music != nullptr ? sound.file.get()
                                                                        : nullptr;
}

bool StreamPlays(int handle) { return Sounds().musicOwner == handle && Mix_PlayingMusic() != 0; }

}  // namespace sdl

namespace {

using sdl::FileIfDecoded;
using sdl::FindSound;
using sdl::Sound;
using sdl::SoundFile;
using sdl::Sounds;
using sdl::SoundState;
using sdl::StreamPlays;
using sdl::Voices;

void Report(const std::string& path, const std::string& why) {
    sdl::Started()->ReportOnce("sound", path, why);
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

// The file's size in bytes, or -1 if it cannot be opened, is not a regular
// file or is larger than MaxSoundBytes (kit/files.h): such a file loads as a
// missing one does (said on stderr), and is never decoded.
Sint64 FileBytes(const char* path) {
    const kit::InputFile file(path, kit::MaxSoundBytes);
    if (!file.IsOpen()) Report(path, "the file " + file.Why());
    return file.IsOpen() ? file.Size() : -1;
}

// While the mixer is open: queues the sound's file for decoding, and gives a
// short sound its voices if it has none yet.
void Attach(Sound& sound) {
    SoundState& s = Sounds();
    const bool hasVoices = sound.file != nullptr;
    sound.file = std::make_shared<SoundFile>();
    sound.file->path = sound.path;
    sound.file->bytes = sound.bytes;
    sound.file->streamed = sound.Streamed();
    sdl::QueueDecode(sound.file);
    if (!sound.file->streamed && !hasVoices) {
        sound.firstChannel = s.channels;
        s.channels += Voices;
        Mix_AllocateChannels(s.channels);
        s.FollowVolumes();
    }
}

}  // namespace

int LoadSound(const char* path) {
    if (sdl::Started() == nullptr || path == nullptr) return -1;
    SoundState& s = Sounds();
    Sound sound;
    sound.bytes = FileBytes(path);
    if (sound.bytes < 0) return -1;
    sound.path = path;
    if (s.open) Attach(sound);
    int handle = sdl::Started()->NewHandle();
    s.sounds[handle] = sound;
    return handle;
}

namespace {
// Whether the sound's file has come down (the browser's, platform.h): one
// that has not does not hold the game. A short sound is left out; music that
// loops starts once its file is here (PlayMusicThatCame), unless stopped or
// followed by other music first.
bool FileHasCome(const Sound& sound) {
    return sound.file == nullptr || sdl::Decoded(*sound.file) || sdl::FileHere(sound.path.c_str());
}
}  // namespace

void PlaySound(int handle, PlayMode mode) {
    Sound* sound = FindSound(handle);
    if (sound == nullptr) return;
    SoundState& s = Sounds();
    const bool loop = mode == PlayMode::Loop;
    if (sound->Streamed()) {
        s.musicLooped = loop ? handle : 0;
        s.musicWaiting = 0;
        if (!s.open) return;  // silent until a device comes
        if (!FileHasCome(*sound)) {
            s.musicWaiting = s.musicLooped;
            return;
        }
        SoundFile* file = WaitForFile(*sound);
        if (file == nullptr) return;
        // Starting the stream restarts it from the beginning.
        Mix_HaltMusic();
        Mix_PlayMusic(file->music.get(), loop ? -1 : 0);
        s.musicOwner = handle;
        if (s.paused) Mix_PauseMusic();
        return;
    }
    const int voice = sound->next;
    sound->next = (sound->next + 1) % Voices;
    sound->loops[voice] = loop;
    if (!s.open || !FileHasCome(*sound)) return;
    SoundFile* file = WaitForFile(*sound);
    if (file == nullptr) return;
    const int channel = sound->firstChannel + voice;
    // Playing on a busy channel restarts it with this play.
    Mix_PlayChannel(channel, file->chunk.get(), loop ? -1 : 0);
    if (s.paused) Mix_Pause(channel);
}

void StopSound(int handle) {
    Sound* sound = FindSound(handle);
    if (sound == nullptr) return;
    std::fill(std::begin(sound->loops), std::end(sound->loops), false);
    if (Sounds().musicLooped == handle) Sounds().musicLooped = 0;
    if (Sounds().musicWaiting == handle) Sounds().musicWaiting = 0;
    if (!Sounds().open) return;
    SoundFile* file = FileIfDecoded(*sound);
    if (file == nullptr) return;
    if (file->streamed) {
        if (Sounds().musicOwner == handle) {
            Mix_HaltMusic();
            Sounds().musicOwner = 0;
        }
        return;
    }
    for (int v = 0; v < Voices; ++v) Mix_HaltChannel(sound->firstChannel + v);
}

namespace {
Captions askedCaptions = Captions::Auto;
}  // namespace

void AskForCaptions(Captions asked) { askedCaptions = asked; }

// The page's control, where there is one, wins over the command line, and
// the command line over the player's settings.
bool CaptionsWanted() {
    Captions asked = sdl::PageCaptions();
    if (asked == Captions::Auto) asked = askedCaptions;
    if (asked == Captions::Auto && sdl::Started() != nullptr)
        asked = settings::AsPlatformCaptions(sdl::Started()->settings.Current().captions);
    return asked == Captions::On || (asked == Captions::Auto && !sdl::PlayerHears());
}

namespace sdl {

namespace {

// How often the mixer tries to open again once its device has gone.
constexpr Uint64 RetryMs = 2000;
// And never more often than this, however many devices SDL announces.
constexpr Uint64 LeastRetryMs = 500;

// The device has gone (SDL's word, or a failed start): the mixer closes,
// and what was playing is silent until a device comes back. The decoded
// sounds are kept: they are in the mixer's format, which opens again the
// same. The music streams are closed with the mixer and opened anew.
void LoseDevice(SoundState& s) {
    if (!s.open) return;
    // Decodings under way are for this mixer: they end first.
    for (auto& [handle, sound] : s.sounds)
        if (sound.file != nullptr) FinishDecode(*sound.file);
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    s.musicOwner = 0;
    for (auto& [handle, sound] : s.sounds)
        if (sound.file != nullptr) sound.file->music.reset();
    Mix_CloseAudio();
    s.open = false;
    s.waiting = s.retrying = true;
    s.lastTry = SDL_GetTicks64();
    std::fprintf(stderr,
                 "firstbell: the sound device went away; playing silently until it is back\n");
}

// Opens the mixer on the device that is there now, in its first format, and
// plays again what loops. False while there is none.
bool FindDevice(SoundState& s) {
    s.lastTry = SDL_GetTicks64();
    // The driver afresh: a sound server that has come back is reached anew.
    if (s.retrying && !s.driver.empty() && SDL_AudioInit(s.driver.c_str()) != 0) return false;
    // Exactly the first format: SDL converts to the device's.
    if (Mix_OpenAudioDevice(s.frequency, s.format, s.outputs, AudioBufferSamples(), nullptr, 0) !=
        0)
        return false;
    if (const char* driver = SDL_GetCurrentAudioDriver()) s.driver = driver;
    s.open = true;
    s.waiting = s.retrying = false;
    Mix_AllocateChannels(s.channels);
    s.FollowVolumes();
    for (auto& [handle, sound] : s.sounds)
        if (sound.file == nullptr || sound.Streamed()) Attach(sound);
    for (auto& [handle, sound] : s.sounds) {
        if (sound.Streamed()) continue;
        for (int v = 0; v < Voices; ++v) {
            if (!sound.loops[v]) continue;
            if (SoundFile* file = WaitForFile(sound)) {
                Mix_PlayChannel(sound.firstChannel + v, file->chunk.get(), -1);
                if (s.paused) Mix_Pause(sound.firstChannel + v);
            }
        }
    }
    if (const int music = s.musicLooped) PlaySound(music, PlayMode::Loop);
    return true;
}

}  // namespace

bool SoundState::OpenMixer() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        std::fprintf(stderr, "firstbell: no audio (%s); playing without sound\n", SDL_GetError());
        return false;
    }
    subsystem = true;
    Mix_Init(MIX_INIT_MP3);
    if (Mix_OpenAudio(frequency, format, outputs, AudioBufferSamples()) != 0) {
        // SDL still says when a device is added.
        std::fprintf(stderr, "firstbell: no audio device (%s); playing without sound\n",
                     Mix_GetError());
        waiting = true;
        return false;
    }
    Mix_QuerySpec(&frequency, &format, &outputs);
    if (const char* name = SDL_GetCurrentAudioDriver()) driver = name;
    Mix_AllocateChannels(0);
    open = true;
    FollowVolumes();
    return true;
}

void SoundState::DeviceEvent(const SDL_Event& e) {
    if (!subsystem || e.adevice.iscapture != 0) return;
    // The mixer is the game's only open device: a removed one is its own.
    if (e.type == SDL_AUDIODEVICEREMOVED) {
        LoseDevice(*this);
    } else if (e.type == SDL_AUDIODEVICEADDED && waiting &&
               SDL_GetTicks64() - lastTry >= LeastRetryMs && FindDevice(*this)) {
        std::fprintf(stderr, "firstbell: the sound is back\n");
    }
}

void SoundState::RetryDevice() {
    if (waiting && retrying && SDL_GetTicks64() - lastTry >= RetryMs && FindDevice(*this))
        std::fprintf(stderr, "firstbell: the sound is back\n");
}

void SoundState::SetVolumes(int music, int effects) {
    musicPercent = music;
    effectsPercent = effects;
    FollowVolumes();
}

void SoundState::FollowVolumes() const {
    if (!open) return;
    auto volume = [](int percent) { return (percent * MIX_MAX_VOLUME + 50) / 100; };
    // Every channel's volume: SDL_mixer averages them, and before the first
    // sound is attached there are none to average (the browser's SDL_mixer
    // divides by zero then).
    if (channels > 0) Mix_Volume(-1, volume(effectsPercent));
    Mix_VolumeMusic(volume(musicPercent));
}

void SoundState::PauseEffects() {
    if (open && !paused) Mix_Pause(-1);
}

void SoundState::ResumeEffects() {
    if (open && !paused) Mix_Resume(-1);
}

void SoundState::PauseAll() {
    if (open && !paused) {
        Mix_Pause(-1);
        Mix_PauseMusic();
    }
    paused = true;
}

void SoundState::ResumeAll() {
    if (open && paused) {
        Mix_Resume(-1);
        Mix_ResumeMusic();
    }
    paused = false;
}

void SoundState::PlayMusicThatCame() {
    if (musicWaiting == 0) return;
    Sound* sound = FindSound(musicWaiting);
    if (sound == nullptr || musicLooped != musicWaiting) {
        musicWaiting = 0;
        return;
    }
    if (FileHasCome(*sound)) PlaySound(musicWaiting, PlayMode::Loop);
}

}  // namespace sdl
}  // namespace kit
