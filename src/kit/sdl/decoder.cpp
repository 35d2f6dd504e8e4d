#include "kit/sdl/decoder.h"

#include <SDL.h>

#include <atomic>
#include <deque>

namespace kit::sdl {

enum State { Queued = 0, Running = 1, Done = 2, Dropped = 3 };

struct DecodeQueue {
    SDL_mutex* mutex = nullptr;
    SDL_cond* changed = nullptr;
    SDL_Thread* worker = nullptr;
    bool stopping = false;
    std::deque<std::shared_ptr<DecodeJob>> jobs;

    static int& StateOf(DecodeJob& job) { return job.state_; }

    static int Work(void* data) {
        auto* q = static_cast<DecodeQueue*>(data);
        SDL_LockMutex(q->mutex);
        for (;;) {
            while (!q->stopping && q->jobs.empty()) SDL_CondWait(q->changed, q->mutex);
            if (q->stopping) break;
            std::shared_ptr<DecodeJob> job = std::move(q->jobs.front());
            q->jobs.pop_front();
            if (StateOf(*job) != Queued) continue;  // the game's thread took it
            StateOf(*job) = Running;
            SDL_UnlockMutex(q->mutex);
            job->Decode();
            SDL_LockMutex(q->mutex);
            StateOf(*job) = Done;
            SDL_CondBroadcast(q->changed);
        }
        SDL_UnlockMutex(q->mutex);
        return 0;
    }
};

namespace {

DecodeQueue& Q() {
    static DecodeQueue q;
    return q;
}

std::atomic<bool> stopped{false};

// Reads through to the file until decoding is stopped.
size_t SDLCALL StoppableRead(SDL_RWops* rw, void* buffer, size_t size, size_t count) {
    if (stopped.load()) {
        SDL_SetError("decoding stopped");
        return 0;
    }
    auto* file = static_cast<SDL_RWops*>(rw->hidden.unknown.data1);
    return SDL_RWread(file, buffer, size, count);
}
Sint64 SDLCALL StoppableSize(SDL_RWops* rw) {
    return SDL_RWsize(static_cast<SDL_RWops*>(rw->hidden.unknown.data1));
}
Sint64 SDLCALL StoppableSeek(SDL_RWops* rw, Sint64 offset, int whence) {
    return SDL_RWseek(static_cast<SDL_RWops*>(rw->hidden.unknown.data1), offset, whence);
}
size_t SDLCALL StoppableWrite(SDL_RWops*, const void*, size_t, size_t) { return 0; }
int SDLCALL StoppableClose(SDL_RWops* rw) {
    const int result = SDL_RWclose(static_cast<SDL_RWops*>(rw->hidden.unknown.data1));
    SDL_FreeRW(rw);
    return result;
}

}  // namespace

SDL_RWops* OpenForDecoding(const char* path) {
    SDL_RWops* file = SDL_RWFromFile(path, "rb");
    if (file == nullptr) return nullptr;
    SDL_RWops* rw = SDL_AllocRW();
    if (rw == nullptr) {
        SDL_RWclose(file);
        return nullptr;
    }
    rw->size = StoppableSize;
    rw->seek = StoppableSeek;
    rw->read = StoppableRead;
    rw->write = StoppableWrite;
    rw->close = StoppableClose;
    rw->type = SDL_RWOPS_UNKNOWN;
    rw->hidden.unknown.data1 = file;
    return rw;
}

void QueueDecode(std::shared_ptr<DecodeJob> job) {
    DecodeQueue& q = Q();
    if (q.mutex == nullptr) {
        q.mutex = SDL_CreateMutex();
        q.changed = SDL_CreateCond();
        q.stopping = false;
    }
    if (q.worker == nullptr) q.worker = SDL_CreateThread(&DecodeQueue::Work, "decode", &q);
    if (q.mutex == nullptr || q.changed == nullptr || q.worker == nullptr) {
        job->Decode();  // no thread to be had: decode now
        DecodeQueue::StateOf(*job) = Done;
        return;
    }
    SDL_LockMutex(q.mutex);
    DecodeQueue::StateOf(*job) = Queued;
    q.jobs.push_back(std::move(job));
    SDL_CondSignal(q.changed);
    SDL_UnlockMutex(q.mutex);
}

void FinishDecode(DecodeJob& job) {
    DecodeQueue& q = Q();
    if (q.mutex == nullptr) return;  // decoded when it was queued, or never queued
    SDL_LockMutex(q.mutex);
    int& state = DecodeQueue::StateOf(job);
    if (state == Queued) {
        state = Running;
        SDL_UnlockMutex(q.mutex);
        job.Decode();
        SDL_LockMutex(q.mutex);
        state = Done;
        SDL_CondBroadcast(q.changed);
    }
    while (state == Running) SDL_CondWait(q.changed, q.mutex);
    SDL_UnlockMutex(q.mutex);
}

bool Decoded(DecodeJob& job) {
    DecodeQueue& q = Q();
    if (q.mutex == nullptr) return DecodeQueue::StateOf(job) == Done;
    SDL_LockMutex(q.mutex);
    const bool done = DecodeQueue::StateOf(job) == Done;
    SDL_UnlockMutex(q.mutex);
    return done;
}

void CancelDecoding() { stopped = true; }

void StopDecoding() {
    DecodeQueue& q = Q();
    if (q.mutex == nullptr) {
        stopped = false;  // a later start decodes afresh
        return;
    }
    stopped = true;
    SDL_LockMutex(q.mutex);
    q.stopping = true;
    for (auto& job : q.jobs)
        if (DecodeQueue::StateOf(*job) == Queued) DecodeQueue::StateOf(*job) = Dropped;
    q.jobs.clear();
    SDL_CondBroadcast(q.changed);
    SDL_UnlockMutex(q.mutex);
    if (q.worker != nullptr) SDL_WaitThread(q.worker, nullptr);
    SDL_DestroyCond(q.changed);
    SDL_DestroyMutex(q.mutex);
    q = DecodeQueue{};
    stopped = false;
}

}  // namespace kit::sdl
