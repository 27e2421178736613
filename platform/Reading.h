#pragma once
#include <cerrno>

// What a read of the store, a file or a folder came to, in one of three
// states that every caller takes apart: read (what was asked for is there
// and was read), absent (nothing is there: only ENOENT and ENOTDIR say so),
// or failed with the system's reason (EACCES, EIO, EMFILE, ENOMEM, ...). A
// failure is never "nothing there": the step that needed the read fails, and
// nothing is written over what could not be read. There is no conversion to
// bool, so that no caller takes a failure for an absence by accident.
//
//   std::string text;
//   const Reading r = ReadFileIn(folder, "conf.ini", text);
//   if (r.Failed()) return Fail(r.Error());     // the place and its reason
//   if (r.Absent()) text.clear();               // none yet
namespace ls::platform {

class [[nodiscard]] Reading {
public:
    static constexpr Reading Done() { return Reading(kRead, 0); }
    static constexpr Reading Nothing() { return Reading(kAbsent, 0); }
    // A failure with its errno (EIO when none is given).
    static constexpr Reading Failure(int error) { return Reading(kFailed, error ? error : EIO); }
    // The reading an errno of a failed open or read stands for: absent for
    // ENOENT and ENOTDIR, else a failure with it.
    static constexpr Reading FromErrno(int error) {
        return error == ENOENT || error == ENOTDIR ? Nothing() : Failure(error);
    }

    constexpr bool Read() const { return state_ == kRead; }
    constexpr bool Absent() const { return state_ == kAbsent; }
    constexpr bool Failed() const { return state_ == kFailed; }
    // The errno of a failure, 0 otherwise.
    constexpr int Error() const { return error_; }

private:
    enum State { kRead, kAbsent, kFailed };
    constexpr Reading(State state, int error) : state_(state), error_(error) {}
    State state_;
    int error_;
};

// Tests: consulted before each read of a file's content (ReadToEnd) and of a
// folder's entries (ForEachEntryIn) with the descriptor of the open file or
// folder; a non-zero errno it gives makes that read fail with it, as the
// system's read would (null: none).
using ReadFaultHook = int (*)(int fd);
void SetReadFaultHook(ReadFaultHook hook);
// The errno the hook gives for the read about to be made of `fd`, 0 without one.
int ReadFault(int fd);

} // namespace ls::platform
