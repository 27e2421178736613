// The message queue between the client's receiver and dispatch threads.
#include "MsgQueue.h"

#include <chrono>
#include <cstring>

namespace ls::service {

void MsgQueue::Put(const uint8_t* message, uint32_t length) {
    Entry e;
    if (message) {
        e.data.reset(new uint8_t[length ? length : 1]);
        if (length) memcpy(e.data.get(), message, length);
        e.length = length;
    }
    std::lock_guard<std::mutex> g(lock_);
    entries_.push_back(std::move(e));
    notEmpty_ = true;
    empty_ = false;
    changed_.notify_all();
}

bool MsgQueue::WaitForMsg(unsigned ms) {
    std::unique_lock<std::mutex> lk(lock_);
    if (!changed_.wait_for(lk, std::chrono::milliseconds(ms), [this] { return notEmpty_; })) return false;
    notEmpty_ = false;
    return true;
}

const MsgQueue::Entry* MsgQueue::Front() {
    std::lock_guard<std::mutex> g(lock_);
    return entries_.empty() ? nullptr : &entries_.front();
}

void MsgQueue::TookOne() {
    if (entries_.empty()) {
        empty_ = true;
        changed_.notify_all();
    }
}

void MsgQueue::DropFront() {
    Entry gone;   // freed outside the lock
    std::lock_guard<std::mutex> g(lock_);
    if (entries_.empty()) return;
    gone = std::move(entries_.front());
    entries_.pop_front();
    TookOne();
}

MsgQueue::Entry MsgQueue::PopFront() {
    std::lock_guard<std::mutex> g(lock_);
    Entry e;
    if (entries_.empty()) return e;
    e = std::move(entries_.front());
    entries_.pop_front();
    TookOne();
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
