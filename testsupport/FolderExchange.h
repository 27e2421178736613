#pragma once
#include <atomic>
#include <fcntl.h>
#include <stdio.h>
#include <string>
#include <thread>
#include <utility>

// Two entries of this machine (a folder and a symbolic link, say) exchanged
// at once (RENAME_EXCHANGE) again and again on a thread of its own, as
// another process could, for as long as the object lives: a name of either
// always stands for one of the two, and which one changes under a caller
// that looks at it and then acts. At the end each is back in its own place.
//
//   FolderExchange flip(out + "/flip", out + "/flip.link");   // flip.link -> C:\QDL
//   for (int i = 0; i < 2000; ++i) { flip.AwaitNext(); ReplaceFile(out + "/flip/x", "probe"); }
namespace ls::test {

class FolderExchange {
public:
    FolderExchange(std::string a, std::string b) : a_(std::move(a)), b_(std::move(b)) {
        thread_ = std::thread([this] {
            while (!stop_.load(std::memory_order_relaxed))
                if (Exchange()) count_.fetch_add(1, std::memory_order_release);
        });
    }
    ~FolderExchange() {
        stop_ = true;
        thread_.join();
        if (count_ % 2 != 0) Exchange();
    }
    FolderExchange(const FolderExchange&) = delete;
    FolderExchange& operator=(const FolderExchange&) = delete;

    // Waits until the two were exchanged once more since the last call, so
    // that a loop of calls meets both states and the changes between them
    // whatever the machine's speed.
    void AwaitNext() {
        const unsigned long seen = last_;
        while ((last_ = count_.load(std::memory_order_acquire)) == seen) std::this_thread::yield();
    }
    // How often the two were exchanged so far.
    unsigned long Count() const { return count_.load(std::memory_order_acquire); }

private:
    bool Exchange() { return ::renameat2(AT_FDCWD, a_.c_str(), AT_FDCWD, b_.c_str(), RENAME_EXCHANGE) == 0; }

    std::string a_, b_;
    std::atomic<bool> stop_{false};
    std::atomic<unsigned long> count_{0};
    unsigned long last_ = 0;
    std::thread thread_;
};

} // namespace ls::test
