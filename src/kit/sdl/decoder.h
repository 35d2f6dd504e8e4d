// Pictures and sounds decode away from the game's thread. Loading a file
// only looks at it and queues it; a worker thread decodes the queue in load
// order; the first draw or play of a file that is not decoded yet waits for it
// (or decodes it on the spot when the worker has not begun it). Textures and
// mixer chunks are still made on the game's thread from what the decoding
// gave. So start-up waits only for what the first frames show.
#pragma once

#include <SDL.h>

#include <atomic>
#include <memory>
#include <mutex>

namespace kit::sdl {

class DecodeJob {
public:
    virtual ~DecodeJob() = default;
    // Runs at most once, on the worker or on the game's thread; touches only
    // the job's own members.
    virtual void Decode() = 0;

private:
    friend struct DecodeQueue;
    std::once_flag once_;             // taken by whoever decodes it, or by a stop
    std::atomic<bool> decoded_{false};
};

// Queues the job; the queue keeps it alive until it has been decoded.
void QueueDecode(std::shared_ptr<DecodeJob> job);
// Decodes the job now, unless the worker is at it (then waits for it) or it
// has been decoded or dropped. Also decodes a job that was never queued.
void FinishDecode(DecodeJob& job);
// Whether the job's Decode has run; never waits.
bool Decoded(const DecodeJob& job);
// Jobs not begun are dropped and never decoded; the one running is cut short
// (its reads fail, see OpenForDecoding) and waited for. Called when the kit
// ends, so that ending never waits for a whole picture to decode; decoding
// works again afterwards, for a kit started anew.
void StopDecoding();

// From now on every decoding fails at its next read: the window has been
// closed and the program is ending (StopDecoding, at the end, then has
// nothing left to wait for).
void CancelDecoding();

// Opens a file for a job's Decode: reads fail from the moment decoding is
// stopped, so the decoder gives up at once. Null if the file cannot be
// opened, is not a regular file or holds more than `limit` bytes (see
// kit/files.h: opening never waits, so the decoder never waits on a pipe).
SDL_RWops* OpenForDecoding(const char* path, Sint64 limit);
// The same for files read on the game's thread, or as music plays: reads
// are never cut short.
SDL_RWops* OpenAsset(const char* path, Sint64 limit);

}  // namespace kit::sdl
