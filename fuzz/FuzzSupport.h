#pragma once
// What the fuzz targets share: a check that aborts with its reason, and an
// output text with a guard zone behind the room a decoder is given.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace ls::fuzz {

inline void Check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "check failed: %s\n", what);
        std::abort();
    }
}

// A text of up to kCapacity bytes; Arm empties it and fills the guard behind
// `room`, Verify checks that the text ends inside the room and that the
// guard is untouched.
class GuardedText {
public:
    static constexpr uint32_t kCapacity = 30000;
    static constexpr size_t kGuard = 64;

    char* Arm(uint32_t room) {
        memset(text_ + room, 0x5A, kGuard);
        text_[0] = 0;
        return text_;
    }
    void Verify(uint32_t room) const {
        Check(memchr(text_, 0, room) != nullptr, "text not terminated inside its room");
        for (size_t i = 0; i < kGuard; ++i) Check(text_[room + i] == 0x5A, "written past the room");
    }

private:
    char text_[kCapacity + kGuard];
};

} // namespace ls::fuzz
