#pragma once
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>

// The first-in-first-out queue between the trace-service client's receiver
// thread (which puts a heap copy of every message) and its dispatch thread
// (which takes them). A not-empty signal is raised by every Put and taken by
// WaitForMsg, like an auto-reset event; an empty signal is raised when taking
// an entry leaves the queue empty and lowered by every Put. An entry without
// a message wakes the dispatch thread when the client disconnects.
namespace ls::service {

class MsgQueue {
public:
    struct Entry {
        std::unique_ptr<uint8_t[]> data;   // null for the wake-up entry
        uint32_t length = 0;
    };

    // Appends a copy of `length` bytes of `message`; a null message appends
    // the wake-up entry.
    void Put(const uint8_t* message, uint32_t length);
    // True when the not-empty signal was raised within `ms` (it is lowered
    // again by this call).
    bool WaitForMsg(unsigned ms);
    // The first entry, or null when the queue is empty. The entry stays
    // valid until the one consumer takes it off.
    const Entry* Front();
    // Takes the first entry off and frees it.
    void DropFront();
    // Takes the first entry off and hands it over; an empty entry when the
    // queue was empty.
    Entry PopFront();
    size_t Size();
    bool IsEmpty();
    // True when the empty signal was raised within `ms`.
    bool WaitForEmpty(unsigned ms);

private:
    void TookOne();   // under the lock

    std::mutex lock_;
    std::condition_variable changed_;
    std::deque<Entry> entries_;
    bool notEmpty_ = false;
    bool empty_ = false;
};

} // namespace ls::service
