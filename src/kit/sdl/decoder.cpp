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

DecodeQueue::~DecodeQueue() {
    {
        std::lock_guard lock(mutex);
        stopping = true;
    }
    changed.notify_all();
    if (worker.joinable()) worker.join();
    for (auto& job : jobs) Drop(*job);
}

void DecodeQueue::Run(DecodeJob& job) {
    // A file still coming down (the browser's) is waited for here, where
    // the browser build can hold the game: not inside Decode, which is
    // called through the job's table of functions.
    if (!Done(job) && job.File() != nullptr) AwaitFile(job.File());
    std::call_once(job.once_, [&job] {
        try {
            job.Decode();
        } catch (...) {
        }
        job.decoded_ = true;
    });
}

void DecodeQueue::Drop(DecodeJob& job) {
    std::call_once(job.once_, [] {});
}

void DecodeQueue::Work() {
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

namespace {

// Where the program has no threads (the browser), or is asked to decode as
// the browser does.
bool OnGameThread() {
    return !HasThreads() || (Started() != nullptr && Started()->options.decodeOnGameThread);
}

DecodeQueue& Queue() { return Started()->decoder; }

}  // namespace

SDL_RWops* ReadWhole(const char* path, std::int64_t limit, std::string& bytes) {
    if (path == nullptr) return nullptr;
    int error = 0;
    const kit::FileFault fault = kit::ReadWholeFile(path, limit, bytes, &error);
    if (fault != kit::FileFault::None) {
        SDL_SetError("the file %s", kit::Describe(fault, limit, error).c_str());
        return nullptr;
    }
    if (bytes.empty()) {
        SDL_SetError("the file is empty");
        return nullptr;
    }
    return SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
}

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
    if (job->ExpectedUs() > spareUs) return false;
    q.jobs.erase(next);
    DecodeQueue::Run(*job);
    return true;
}

int DecodesWaiting() {
    if (Started() == nullptr || !OnGameThread()) return 0;
    DecodeQueue& q = Queue();
    return static_cast<int>(std::count_if(
        q.jobs.begin(), q.jobs.end(), [](const auto& job) { return !DecodeQueue::Done(*job); }));
}

void CancelDecoding() {
    DecodeQueue& q = Queue();
    std::deque<std::shared_ptr<DecodeJob>> dropped;
    {
        std::lock_guard lock(q.mutex);
        dropped.swap(q.jobs);
    }
    for (auto& job : dropped) DecodeQueue::Drop(*job);
}

void StopDecoding() {
    if (Started() == nullptr) return;
    DecodeQueue& q = Queue();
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
    q.stopping = false;  // a later start decodes afresh
}

}  // namespace kit::sdl
