#pragma once
#include <string>
#include <unistd.h>

// An object-name prefix no other test run uses.
inline std::string UniquePrefix(const char* tag) {
    static int counter = 0;
    return std::string(tag) + std::to_string(::getpid()) + "x" + std::to_string(counter++);
}
