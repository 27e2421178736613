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
//
// The queue may be bounded: a put that waits for room (PutWhenRoom) waits
// while the messages held would pass the limit, so that a source faster
// than the consumer is slowed down instead of filling the memory; a put that
// may not wait (PutIfRoom) is refused then.
namespace ls::service {

class MsgQueue {
public:
    struct Entry {
        std::unique_ptr<uint8_t[]> data; // null for the wake-up entry
        uint32_t length = 0;
        bool isData = false; // a data message (see PutWhenRoom)
    };
    // What one entry costs beside its message, as the bound counts it.
    static constexpr size_t kEntryCost = 32;

    // Appends a copy of `length` bytes of `message`; a null message appends
    // the wake-up entry. Never waits.
    void Put(const uint8_t* message, uint32_t length);
    // Appends a data message once the queue has room for it: while the
    // entries held (their bytes and kEntryCost each) would pass the limit,
    // and until Release, it waits for the consumer to take some. An empty
    // queue always takes it.
    void PutWhenRoom(const uint8_t* message, uint32_t length);
    // Appends a copy when the queue has room for it as PutWhenRoom counts
    // room (Release does not lift the bound here); false, and nothing
    // appended, when it has none.
    bool PutIfRoom(const uint8_t* message, uint32_t length);
    // The bound of PutWhenRoom in bytes (0: none).
    void SetLimit(size_t bytes);
    // Ends the waits of PutWhenRoom and lets it put at once, until Reopen.
    void Release();
    void Reopen();
    // What the entries held cost, as the bound counts it.
    size_t Bytes();
    // The data messages held.
    size_t DataCount();
    // Frees every entry; the number of data messages among them.
    size_t Clear();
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
    void Append(Entry e);
    void TookOne(const Entry& e);       // under the lock
    bool HasRoomFor(size_t cost) const; // under the lock

    std::mutex lock_;
    std::condition_variable changed_;
    std::condition_variable room_;
    std::deque<Entry> entries_;
    bool notEmpty_ = false;
    bool empty_ = false;
    size_t bytes_ = 0;
    size_t data_ = 0; // data messages held
    size_t limit_ = 0;
    bool released_ = false;
};

} // namespace ls::service
