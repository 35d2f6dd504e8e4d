// The game's sounds as the backend keeps them: each loaded file, the mixer
// channels of its voices, and the mixer's state. For sound.cpp, and for the
// tests' hooks that look at it (hooks.cpp).
#pragma once

#include <SDL.h>
#include <SDL_mixer.h>

#include <memory>
#include <string>
#include <unordered_map>

#include "kit/sdl/backend.h"
#include "kit/sdl/decoder.h"

namespace kit::sdl {

constexpr int Voices = 3;
// Files bigger than this are music: 256 KB of MP3 is about 15 s of sound,
// 2.6 MB once decoded.
constexpr Sint64 StreamedFileBytes = 256 * 1024;

struct SoundFile : sdl::DecodeJob {
    std::string path;
    Sint64 bytes = 0;
    bool streamed = false;
    // Once decoded; null if it is not a sound. Music reads from its file's
    // bytes as it plays: they go after it.
    std::string musicFile;
    sdl::Owned<Mix_Chunk> chunk;
    sdl::Owned<Mix_Music> music;
    std::string failure;    // why it is not a sound, in the decoder's words
    bool reported = false;  // on the game's thread
    void Decode() override;
    // A short sound is decoded whole: some 10 ms to begin, and 0.5 us a
    // byte of its file; music is only opened, in a few ms.
    double ExpectedUs() const override { return streamed ? 5000 : 10000 + 0.5 * double(bytes); }
    const char* File() const override { return path.c_str(); }
};

struct Sound {
    std::string path;
    Sint64 bytes = 0;
    std::shared_ptr<SoundFile> file;  // null when playing silently
    int firstChannel = 0;
    int next = 0;  // the voice the next play uses
    // The voices that loop, whether heard or not: what plays again when the
    // sound device comes back.
    bool loops[Voices] = {};
    bool Streamed() const { return bytes > StreamedFileBytes; }
};

// The started backend's sound (core.h): it closes the mixer as it goes.
struct SoundState {
    SoundState() = default;
    ~SoundState();
    SoundState(const SoundState&) = delete;
    SoundState& operator=(const SoundState&) = delete;

    // Opened by Start when there is a device; without one, sounds load as
    // live handles and play nothing, and the mixer opens on the first device
    // that comes.
    bool OpenMixer();
    // While the window is inactive: every sound holds, and plays on after.
    void PauseAll();
    void ResumeAll();
    // While the settings panel is open: the effects hold, the music plays on
    // at the volume the panel sets.
    void PauseEffects();
    void ResumeEffects();
    // The player's volumes, 0 to 100 per cent: the music (the title's and
    // the chase's, the sounds that stream) and the effects (every other).
    void SetVolumes(int musicPercent, int effectsPercent);
    // The mixer's channels and its music stream at the player's volumes (the
    // mixer gives a channel it adds, or opens anew, its full volume).
    void FollowVolumes() const;
    // A sound device added or removed (SDL's events): the mixer closes when
    // its device goes, and opens on the next one that comes, playing again
    // what loops. RetryDevice, called at every look at the events, tries
    // again now and then once a device has gone.
    void DeviceEvent(const SDL_Event& e);
    void RetryDevice();
    // Music asked for before its file came down starts once it has (the
    // browser's, before each frame; platform.h).
    void PlayMusicThatCame();

    bool open = false;
    bool paused = false;
    // The player's volumes, in per cent: the music's (the streamed sounds)
    // and the effects' (every other).
    int musicPercent = 100, effectsPercent = 100;
    int channels = 0;
    int musicOwner = 0;    // the handle whose music the stream plays, or 0
    int musicLooped = 0;   // the music that loops, heard or not, or 0
    int musicWaiting = 0;  // in the browser: looped music whose file has not come down yet
    std::unordered_map<int, Sound> sounds;

    // Without a device (none at the start, or it went away), the mixer
    // opens again when one comes: at SDL's word that a device was added,
    // and, once a device has gone, every RetryMs as well (a sound server
    // that comes back is not always announced).
    bool subsystem = false;  // SDL's audio is up: it reports devices
    bool waiting = false;    // for a device
    bool retrying = false;   // on the clock too
    Uint64 lastTry = 0;
    // The mixer's format, kept when it opens again: the decoded sounds are
    // in it.
    int frequency = 44100;
    Uint16 format = MIX_DEFAULT_FORMAT;
    int outputs = 2;
    std::string driver;  // the audio driver that had a device
};

// The started backend's (only while started).
SoundState& Sounds();
// The sound loaded under the handle; null if none.
Sound* FindSound(int handle);
// The decoded file without waiting: null while it is still decoding (such
// a sound has never played), or if it is not a sound.
SoundFile* FileIfDecoded(Sound& sound);

// Whether the music stream is playing this sound now.
bool StreamPlays(int handle);

}  // namespace kit::sdl
