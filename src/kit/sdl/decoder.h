// Pictures and sounds decode away from the game's thread. Loading a file
// only looks at it and queues it; a worker thread decodes the queue in load
// order; the first draw or play of a file that is not decoded yet waits for it
// (or decodes it on the spot when the worker has not begun it). Textures and
// mixer chunks are still made on the game's thread from what the decoding
// gave. So start-up waits only for what the first frames show.
#pragma once

#include <memory>

namespace kit::sdl {

class DecodeJob {
public:
    virtual ~DecodeJob() = default;
    // Runs once, on the worker or on the game's thread; touches only the
    // job's own members.
    virtual void Decode() = 0;

private:
    friend struct DecodeQueue;
    int state_ = 0;
};

// Queues the job; the queue keeps it alive until it has been decoded.
void QueueDecode(std::shared_ptr<DecodeJob> job);
// Returns once the job's Decode has run (at once if it has).
void FinishDecode(DecodeJob& job);
// Whether the job's Decode has run; never waits.
bool Decoded(DecodeJob& job);
// Jobs not begun are dropped and never decoded; waits for the one running.
// Called when the kit ends; a later QueueDecode starts afresh.
void StopDecoding();

}  // namespace kit::sdl
