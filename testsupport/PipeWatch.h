#pragma once
// A guard for tests of code that must not wait on a pipe: past the bound,
// unless it is ended first, it keeps both ends of the pipe open and drains
// it, so that a reader or writer that waits on the pipe for good goes on
// and the test fails rather than hangs.
//
//   const PipeWatch watch(fifo);
//   ... the call that must not wait on `fifo` ...
#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <mutex>
#include <string>
#include <thread>
#include <unistd.h>

#include "Waits.h"

namespace ls::test {

class PipeWatch {
public:
    explicit PipeWatch(std::string pipe)
        : thread_([this, pipe] {
              std::unique_lock<std::mutex> lk(lock_);
              if (ended_.wait_for(lk, kLateWake, [&] { return end_; })) return;
              const int reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
              while (!ended_.wait_for(lk, std::chrono::milliseconds(20), [&] { return end_; })) {
                  const int writer = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                  if (writer >= 0) ::close(writer);
                  char drained[4096];
                  while (reader >= 0 && ::read(reader, drained, sizeof drained) > 0) {}
              }
              if (reader >= 0) ::close(reader);
          }) {}
    ~PipeWatch() {
        {
            std::lock_guard<std::mutex> g(lock_);
            end_ = true;
        }
        ended_.notify_all();
        thread_.join();
    }
    PipeWatch(const PipeWatch&) = delete;
    PipeWatch& operator=(const PipeWatch&) = delete;

private:
    std::mutex lock_;
    std::condition_variable ended_;
    bool end_ = false;
    std::thread thread_;
};

} // namespace ls::test
