#include "kit/sdl/decoder.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>

#include "kit/files.h"

namespace kit::sdl {

enum State { Queued = 0, Running = 1, Done = 2, Dropped = 3 };

// A decoding that throws (out of memory, say) has decoded nothing: its file
// draws or plays nothing, as one that is not a picture or a sound.
static void RunDecode(DecodeJob& job) {
    try {
        job.Decode();
    } catch (...) {
    }
}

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
            RunDecode(*job);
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

// A file opened through kit::InputFile (a regular file, read up to its
// bound), read through until decoding is stopped if it is stoppable.
struct AssetFile {
    kit::InputFile file;
    bool stoppable = false;
};

AssetFile& Asset(SDL_RWops* rw) { return *static_cast<AssetFile*>(rw->hidden.unknown.data1); }

size_t SDLCALL AssetRead(SDL_RWops* rw, void* buffer, size_t size, size_t count) {
    AssetFile& a = Asset(rw);
    if (a.stoppable && stopped.load()) {
        SDL_SetError("decoding stopped");
        return 0;
    }
    if (size == 0 || count == 0) return 0;
    if (count > SIZE_MAX / size) count = SIZE_MAX / size;
    // Whole objects of `size` bytes, as fread counts them.
    const std::int64_t want = static_cast<std::int64_t>(std::min<size_t>(size * count, INT64_MAX));
    std::int64_t got = 0;
    while (got < want) {
        const std::int64_t n = a.file.Read(static_cast<char*>(buffer) + got, want - got);
        if (n < 0) {
            SDL_SetError("cannot read the file");
            break;
        }
        if (n == 0) break;
        got += n;
    }
    return static_cast<size_t>(got) / size;
}
Sint64 SDLCALL AssetSize(SDL_RWops* rw) { return Asset(rw).file.Size(); }
Sint64 SDLCALL AssetSeek(SDL_RWops* rw, Sint64 offset, int whence) {
    // RW_SEEK_SET, RW_SEEK_CUR and RW_SEEK_END are lseek's 0, 1 and 2.
    const std::int64_t at = Asset(rw).file.Seek(offset, whence);
    if (at < 0) SDL_SetError("cannot seek in the file");
    return at;
}
size_t SDLCALL AssetWrite(SDL_RWops*, const void*, size_t, size_t) { return 0; }
int SDLCALL AssetClose(SDL_RWops* rw) {
    delete &Asset(rw);
    SDL_FreeRW(rw);
    return 0;
}

SDL_RWops* Open(const char* path, Sint64 limit, bool stoppable) {
    if (path == nullptr) return nullptr;
    auto asset = std::make_unique<AssetFile>();
    asset->file = kit::InputFile(path, limit);
    asset->stoppable = stoppable;
    if (!asset->file.IsOpen()) {
        SDL_SetError("\"%s\" %s", path, kit::Describe(asset->file.Fault(), limit).c_str());
        return nullptr;
    }
    SDL_RWops* rw = SDL_AllocRW();
    if (rw == nullptr) return nullptr;
    rw->size = AssetSize;
    rw->seek = AssetSeek;
    rw->read = AssetRead;
    rw->write = AssetWrite;
    rw->close = AssetClose;
    rw->type = SDL_RWOPS_UNKNOWN;
    rw->hidden.unknown.data1 = asset.release();
    return rw;
}

}  // namespace

SDL_RWops* OpenForDecoding(const char* path, Sint64 limit) { return Open(path, limit, true); }
SDL_RWops* OpenAsset(const char* path, Sint64 limit) { return Open(path, limit, false); }

void QueueDecode(std::shared_ptr<DecodeJob> job) {
    DecodeQueue& q = Q();
    if (q.mutex == nullptr) {
        q.mutex = SDL_CreateMutex();
        q.changed = SDL_CreateCond();
        q.stopping = false;
    }
    if (q.worker == nullptr) q.worker = SDL_CreateThread(&DecodeQueue::Work, "decode", &q);
    if (q.mutex == nullptr || q.changed == nullptr || q.worker == nullptr) {
        RunDecode(*job);  // no thread to be had: decode now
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
        RunDecode(job);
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
