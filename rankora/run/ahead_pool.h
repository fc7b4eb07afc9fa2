// Threads that compute the entries of a list ahead of the thread that takes their results
// in the order of the list. The pool only computes: what an entry's result does to the run
// is for the taker to do, one entry after the other.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

template <class Task>
class AheadPool {
  public:
    struct Entry {
        Task task;
        bool done = false;  // guarded by the pool
    };

    // `compute` must not throw; it keeps its failures in the task. Threads the system does
    // not give are done without: with none at all, wait computes each entry itself.
    AheadPool(int threads, std::function<void(Task&)> compute) : compute_(std::move(compute)) {
        try {
            for (int k = 0; k < threads; ++k)
                threads_.emplace_back([this] { work(); });
        } catch (const std::system_error&) {
            // No more threads: the ones started share the work.
        }
    }

    // Entries still queued are left uncomputed; the ones being computed are finished.
    ~AheadPool() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        for (std::thread& thread : threads_)
            thread.join();
    }

    AheadPool(const AheadPool&) = delete;
    AheadPool& operator=(const AheadPool&) = delete;

    // Queues an entry that no thread is computing; it is computed (again).
    void submit(Entry& entry) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            entry.done = false;
            queue_.push_back(&entry);
        }
        wake_.notify_one();
    }

    // Returns when the entry has been computed. One thread at a time waits.
    void wait(Entry& entry) {
        std::unique_lock<std::mutex> lock(mutex_);
        if (threads_.empty() && !entry.done) {
            std::erase(queue_, &entry);
            lock.unlock();
            compute_(entry.task);
            lock.lock();
            entry.done = true;
        }
        if (entry.done) return;
        // Only the end of the entry waited for wakes the waiting thread.
        awaited_ = &entry;
        done_.wait(lock, [&] { return entry.done; });
        awaited_ = nullptr;
    }

  private:
    void work() {
        for (;;) {
            Entry* entry = nullptr;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                wake_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
                if (stopping_) return;
                entry = queue_.front();
                queue_.pop_front();
            }
            compute_(entry->task);
            bool awaited = false;
            {
                std::lock_guard<std::mutex> lock(mutex_);
                entry->done = true;
                awaited = awaited_ == entry;
            }
            if (awaited) done_.notify_one();
        }
    }

    std::function<void(Task&)> compute_;
    std::mutex mutex_;
    std::condition_variable wake_, done_;
    std::deque<Entry*> queue_;
    Entry* awaited_ = nullptr;  // the entry a thread waits for
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};
