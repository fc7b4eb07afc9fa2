// The pool computes every entry handed to it, once per handing, whatever the number of threads
// (none at all: the waiting thread computes it), and the taker sees each result complete.
#include "rankora/run/ahead_pool.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>

namespace {

struct Square {
    int input = 0;
    long result = 0;
    int computed = 0;
};

TEST(AheadPool, EveryEntryIsComputedOncePerSubmissionWhateverTheThreads) {
    for (int threads : {0, 1, 3, 8}) {
        SCOPED_TRACE("threads " + std::to_string(threads));
        std::deque<std::unique_ptr<AheadPool<Square>::Entry>> entries;
        AheadPool<Square> pool(threads, [](Square& s) {
            s.result = long(s.input) * s.input;
            ++s.computed;
        });
        for (int k = 0; k < 50; ++k) {
            entries.push_back(std::make_unique<AheadPool<Square>::Entry>());
            entries.back()->task.input = k;
            pool.submit(*entries.back());
        }
        // Half of them handed in again once computed, with another input.
        for (int k = 0; k < 50; k += 2) {
            pool.wait(*entries[size_t(k)]);
            entries[size_t(k)]->task.input = k + 1000;
            pool.submit(*entries[size_t(k)]);
        }
        for (int k = 0; k < 50; ++k) {
            pool.wait(*entries[size_t(k)]);
            const Square& s = entries[size_t(k)]->task;
            int input = k % 2 == 0 ? k + 1000 : k;
            EXPECT_EQ(s.result, long(input) * input);
            EXPECT_EQ(s.computed, k % 2 == 0 ? 2 : 1);
        }
    }
}

}  // namespace
