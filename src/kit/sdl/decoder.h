// Pictures and sounds decode away from the game's thread. Loading a file
// only looks at it and queues it; a worker thread decodes the queue in load
// order; the first draw or play of a file that is not decoded yet waits for it
// (or decodes it on the spot when the worker has not begun it). Textures and
// mixer chunks are still made on the game's thread from what the decoding
// gave. So start-up waits only for what the first frames show.
//
// Without threads (the browser build) the queue is decoded on the game's
// thread instead, in its spare time: the kit's waits and the ends of frames
// that leave time before the next one hand that time to DecodeInSpareTime,
// which decodes the next job only when it expects it to be done within it.
#pragma once

#include <SDL.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace kit::sdl {

class DecodeJob {
public:
    virtual ~DecodeJob() = default;
    // Runs at most once, on the worker or on the game's thread; touches only
    // the job's own members.
    virtual void Decode() = 0;
    // How long the decoding is expected to take, in microseconds, on a slow
    // phone: spare time decodes a job only where it fits.
    virtual double ExpectedUs() const { return 1000; }
    // The file it decodes: in the browser, spare time decodes only files
    // that have come down, and a decoding holds until its file has (before
    // Decode is called).
    virtual const char* File() const { return nullptr; }

private:
    friend class DecodeQueue;
    std::once_flag once_;  // taken by whoever decodes it, or by a stop
    std::atomic<bool> decoded_{false};
};

// The jobs waiting to be decoded, and the worker thread that decodes them
// where there are threads. One belongs to the started backend (core.h); it
// drops what is left and waits for the job running as it goes.
class DecodeQueue {
public:
    DecodeQueue() = default;
    ~DecodeQueue();
    DecodeQueue(const DecodeQueue&) = delete;
    DecodeQueue& operator=(const DecodeQueue&) = delete;

    // A decoding that throws (out of memory, say) has decoded nothing: its
    // file draws or plays nothing, as one that is not a picture or a sound.
    static void Run(DecodeJob& job);
    static void Drop(DecodeJob& job);
    static bool Done(const DecodeJob& job) { return job.decoded_; }

    void Work();

    std::mutex mutex;
    std::condition_variable changed;
    std::deque<std::shared_ptr<DecodeJob>> jobs;
    bool stopping = false;
    std::thread worker;
};

// Queues the job; the queue keeps it alive until it has been decoded.
void QueueDecode(std::shared_ptr<DecodeJob> job);
// Decodes the job now, unless the worker is at it (then waits for it) or it
// has been decoded or dropped. Also decodes a job that was never queued.
void FinishDecode(DecodeJob& job);
// Whether the job's Decode has run; never waits.
bool Decoded(const DecodeJob& job);

// Where the game's thread decodes the queue: decodes the next queued job if
// it is expected to take at most `spareUs` microseconds, and says whether it
// did. Decodes nothing where a worker thread has the queue.
bool DecodeInSpareTime(double spareUs);
// How many queued jobs the game's thread has left to decode (0 where a
// worker thread has the queue).
int DecodesWaiting();
// Jobs not begun are dropped and never decoded; the one running is waited
// for (a file's decoding takes a few milliseconds; the largest picture the
// game takes, tens). Called when the kit ends; decoding works again
// afterwards, for a kit started anew.
void StopDecoding();

// The window has been closed and the program is ending: jobs not begun are
// dropped, so that StopDecoding, at the end, waits at most for the one
// running.
void CancelDecoding();

// The file at `path` read whole into `bytes` (kit::ReadWholeFile: a regular
// file of at most `limit` bytes; opening never waits, so the decoder never
// waits on a pipe), for SDL to read from memory. `bytes` must outlive the
// result; null, with SDL's error saying why, if the file cannot be read.
// Never waits for a file still coming down (the browser's): the queue has
// waited for a job's file before its Decode reads it.
SDL_RWops* ReadWhole(const char* path, std::int64_t limit, std::string& bytes);

}  // namespace kit::sdl
