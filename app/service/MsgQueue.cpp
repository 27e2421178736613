// The message queue between the client's receiver and dispatch threads.
#include "MsgQueue.h"

#include <chrono>
#include <cstring>

namespace ls::service {

namespace {

// Copies each message into an entry of its own and passes it, first in first out, from the putting
// threads to one consumer; a single mutex guards the deque, the counts and the flags. Puts end in
// Append, which charges the entry to the counts and raises the not-empty flag; DropFront and
// PopFront refund it through TookOne, which wakes puts waiting for room. After WaitForMsg the
// consumer must take entries until none is left, since several puts may leave just one signal.
MsgQueue::Entry Copy(const uint8_t* message, uint32_t length, bool isData) {
    MsgQueue::Entry e;
    if (message) {
        // A zero-length message still gets a buffer, so its data is non-null and it stays distinct
        // from the wake-up entry.
        e.data.reset(new uint8_t[length ? length : 1]);
        if (length) memcpy(e.data.get(), message, length);
        e.length = length;
        e.isData = isData;
    }
    return e;
}

size_t Cost(const MsgQueue::Entry& e) { return e.length + MsgQueue::kEntryCost; }

} // namespace

void MsgQueue::Append(Entry e) { // under the lock
    bytes_ += Cost(e);
    data_ += e.isData ? 1 : 0;
    entries_.push_back(std::move(e));
    notEmpty_ = true;
    empty_ = false;
    // Waits for a message and waits for empty share this condition variable, so notify_one could
    // wake the wrong waiter.
    changed_.notify_all();
}

void MsgQueue::Put(const uint8_t* message, uint32_t length) {
    Entry e = Copy(message, length, false);
    std::lock_guard<std::mutex> g(lock_);
    Append(std::move(e));
}

// With a limit of 100 and one 40-byte message held (cost 72), a 10-byte message (cost 42) has no
// room, as 114 passes 100.
bool MsgQueue::HasRoomFor(size_t cost) const { return limit_ == 0 || entries_.empty() || bytes_ + cost <= limit_; }

void MsgQueue::PutWhenRoom(const uint8_t* message, uint32_t length) {
    Entry e = Copy(message, length, true);
    std::unique_lock<std::mutex> lk(lock_);
    room_.wait(lk, [&] { return released_ || HasRoomFor(Cost(e)); });
    Append(std::move(e));
}

bool MsgQueue::PutIfRoom(const uint8_t* message, uint32_t length) {
    std::lock_guard<std::mutex> g(lock_);
    // Refused before the copy: a dropped message costs no allocation.
    if (!HasRoomFor(length + kEntryCost)) return false;
    Append(Copy(message, length, false));
    return true;
}

void MsgQueue::SetLimit(size_t bytes) {
    std::lock_guard<std::mutex> g(lock_);
    limit_ = bytes;
    room_.notify_all();
}

void MsgQueue::Release() {
    std::lock_guard<std::mutex> g(lock_);
    released_ = true;
    room_.notify_all();
}

void MsgQueue::Reopen() {
    std::lock_guard<std::mutex> g(lock_);
    released_ = false;
}

size_t MsgQueue::Bytes() {
    std::lock_guard<std::mutex> g(lock_);
    return bytes_;
}

size_t MsgQueue::DataCount() {
    std::lock_guard<std::mutex> g(lock_);
    return data_;
}

size_t MsgQueue::Clear() {
    std::deque<Entry> gone; // freed outside the lock
    std::lock_guard<std::mutex> g(lock_);
    gone.swap(entries_);
    size_t data = 0;
    for (const Entry& e : gone) data += e.isData ? 1 : 0;
    bytes_ = 0;
    data_ = 0;
    empty_ = true;
    changed_.notify_all();
    room_.notify_all();
    return data;
}

bool MsgQueue::WaitForMsg(unsigned ms) {
    std::unique_lock<std::mutex> lk(lock_);
    // The flag can outlast the entries, as Clear leaves it raised, so true does not promise that
    // Front finds one.
    if (!changed_.wait_for(lk, std::chrono::milliseconds(ms), [this] { return notEmpty_; })) return false;
    notEmpty_ = false;
    return true;
}

const MsgQueue::Entry* MsgQueue::Front() {
    std::lock_guard<std::mutex> g(lock_);
    // Appending to a deque leaves references to its elements intact, so the pointer survives later
    // puts.
    return entries_.empty() ? nullptr : &entries_.front();
}

void MsgQueue::TookOne(const Entry& e) {
    // Runs after pop_front, or the empty test below would still see the entry being taken.
    bytes_ -= Cost(e);
    data_ -= e.isData ? 1 : 0;
    room_.notify_all();
    if (entries_.empty()) {
        empty_ = true;
        changed_.notify_all();
    }
}

void MsgQueue::DropFront() {
    Entry gone; // freed outside the lock
    std::lock_guard<std::mutex> g(lock_);
    if (entries_.empty()) return;
    gone = std::move(entries_.front());
    entries_.pop_front();
    TookOne(gone);
}

MsgQueue::Entry MsgQueue::PopFront() {
    std::lock_guard<std::mutex> g(lock_);
    Entry e;
    if (entries_.empty()) return e;
    e = std::move(entries_.front());
    entries_.pop_front();
    TookOne(e);
    return e;
}

size_t MsgQueue::Size() {
    std::lock_guard<std::mutex> g(lock_);
    return entries_.size();
}

bool MsgQueue::IsEmpty() { return Size() == 0; }

bool MsgQueue::WaitForEmpty(unsigned ms) {
    std::unique_lock<std::mutex> lk(lock_);
    return changed_.wait_for(lk, std::chrono::milliseconds(ms), [this] { return empty_; });
}

} // namespace ls::service
