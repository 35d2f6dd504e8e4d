#include "kit/sdl/decoder.h"

#include <SDL.h>

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <system_error>
#include <thread>

#include "kit/files.h"
#include "kit/sdl/backend.h"
#include "kit/sdl/core.h"
#include "kit/sdl/platform.h"

namespace kit::sdl {
namespace {
std::atomic<bool> stopped{false};  // reads fail while set
}  // namespace

struct DecodeQueue {
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<std::shared_ptr<DecodeJob>> jobs;
    bool stopping = false;
    std::thread worker;
    // Microseconds per unit of cost each kind of job took last (0: none
    // timed yet).
    double usPerUnit[4] = {};

    // A program that ends without kit::End: the decoding is cut short.
    ~DecodeQueue() {
        stopped = true;
        {
            std::lock_guard lock(mutex);
            stopping = true;
        }
        changed.notify_all();
        if (worker.joinable()) worker.join();
    }

    // A decoding that throws (out of memory, say) has decoded nothing: its
    // file draws or plays nothing, as one that is not a picture or a sound.
    static void Run(DecodeJob& job) {
        std::call_once(job.once_, [&job] {
            try {
                job.Decode();
            } catch (...) {
            }
            job.decoded_ = true;
        });
    }
    static void Drop(DecodeJob& job) {
        std::call_once(job.once_, [] {});
    }
    static bool Done(const DecodeJob& job) { return job.decoded_; }

    // The job's expected time and the slot that learns from it: a slower
    // decoding than expected counts at once, a faster one half, so that one
    // quick file does not make the next slow one look short.
    double& Rate(const DecodeCost& cost) { return usPerUnit[std::clamp(cost.kind, 0, 3)]; }
    double Expected(const DecodeCost& cost) {
        const double rate = Rate(cost);
        return cost.units * (rate > 0 ? rate : cost.guessUsPerUnit);
    }
    void Learn(const DecodeCost& cost, double us) {
        if (cost.units <= 0) return;
        double& rate = Rate(cost);
        const double took = us / cost.units;
        rate = rate <= 0 || took > rate ? took : (rate + took) / 2;
    }

    void Work() {
        std::unique_lock lock(mutex);
        for (;;) {
            changed.wait(lock, [this] { return stopping || !jobs.empty(); });
            if (stopping) return;
            std::shared_ptr<DecodeJob> job = std::move(jobs.front());
            jobs.pop_front();
            lock.unlock();
            Run(*job);  // at once if the game's thread took it
            lock.lock();
        }
    }
};

namespace {

// Where the program has no threads (the browser), or is asked to decode as
// the browser does.
bool OnGameThread() {
    return !HasThreads() || (Started() != nullptr && Started()->options.decodeOnGameThread);
}

DecodeQueue& Queue() {
    static DecodeQueue q;
    return q;
}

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
    const std::int64_t want =
        static_cast<std::int64_t>(std::min<std::uint64_t>(std::uint64_t{size} * count, INT64_MAX));
    std::int64_t got = 0;
    while (got < want) {
        const std::int64_t n = a.file.Read(static_cast<char*>(buffer) + got, want - got);
        if (n < 0) {
            SDL_SetError(
                "the file %s",
                kit::Describe(kit::FileFault::CannotRead, a.file.Limit(), a.file.Error()).c_str());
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
    AwaitFile(path);
    auto asset = std::make_unique<AssetFile>();
    asset->file = kit::InputFile(path, limit);
    asset->stoppable = stoppable;
    if (!asset->file.IsOpen()) {
        SDL_SetError("the file %s", asset->file.Why().c_str());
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
    DecodeQueue& q = Queue();
    {
        std::lock_guard lock(q.mutex);
        if (OnGameThread()) {  // decoded in spare time, or when first needed
            q.jobs.push_back(std::move(job));
            return;
        }
        if (!q.worker.joinable()) {
            try {
                q.worker = std::thread(&DecodeQueue::Work, &q);
            } catch (const std::system_error&) {
            }
        }
        if (q.worker.joinable()) {
            q.jobs.push_back(std::move(job));
            q.changed.notify_one();
            return;
        }
    }
    DecodeQueue::Run(*job);  // no thread to be had: decode now
}

void FinishDecode(DecodeJob& job) { DecodeQueue::Run(job); }

bool Decoded(const DecodeJob& job) { return DecodeQueue::Done(job); }

bool DecodeInSpareTime(double spareUs) {
    DecodeQueue& q = Queue();
    if (!OnGameThread()) return false;
    // Jobs already decoded because they were needed go first, unseen.
    while (!q.jobs.empty() && DecodeQueue::Done(*q.jobs.front())) q.jobs.pop_front();
    if (q.jobs.empty()) return false;
    // The first whose file is here: one still coming down (the browser's)
    // would hold the game.
    const auto next = std::find_if(q.jobs.begin(), q.jobs.end(), [](const auto& job) {
        return !DecodeQueue::Done(*job) && (job->File() == nullptr || FileHere(job->File()));
    });
    if (next == q.jobs.end()) return false;
    std::shared_ptr<DecodeJob> job = *next;
    const DecodeCost cost = job->Cost();
    if (q.Expected(cost) > spareUs) return false;
    q.jobs.erase(next);
    const double start = NowUs();
    DecodeQueue::Run(*job);
    q.Learn(cost, NowUs() - start);
    return true;
}

int DecodesWaiting() {
    DecodeQueue& q = Queue();
    if (!OnGameThread()) return 0;
    return static_cast<int>(std::count_if(
        q.jobs.begin(), q.jobs.end(), [](const auto& job) { return !DecodeQueue::Done(*job); }));
}

void CancelDecoding() { stopped = true; }

void StopDecoding() {
    DecodeQueue& q = Queue();
    stopped = true;
    std::deque<std::shared_ptr<DecodeJob>> dropped;
    std::thread worker;
    {
        std::lock_guard lock(q.mutex);
        q.stopping = true;
        dropped.swap(q.jobs);
        worker = std::move(q.worker);
    }
    q.changed.notify_all();
    for (auto& job : dropped) DecodeQueue::Drop(*job);
    if (worker.joinable()) worker.join();
    std::lock_guard lock(q.mutex);
    q.stopping = false;
    stopped = false;  // a later start decodes afresh
}

}  // namespace kit::sdl
