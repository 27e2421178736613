#pragma once
#include <cstdlib>
#include <string>

// An environment variable set (or, with no value, removed) for the life of
// the object; the old value comes back afterwards.
//
//   ls::test::EnvValue runtime("XDG_RUNTIME_DIR", nullptr);   // unset for this scope
namespace ls::test {

class EnvValue {
public:
    EnvValue(const char* name, const char* value) : name_(name) {
        const char* old = std::getenv(name);
        had_ = old != nullptr;
        if (had_) old_ = old;
        if (value) ::setenv(name, value, 1);
        else ::unsetenv(name);
    }
    EnvValue(const char* name, const std::string& value) : EnvValue(name, value.c_str()) {}
    ~EnvValue() {
        if (had_) ::setenv(name_, old_.c_str(), 1);
        else ::unsetenv(name_);
    }
    EnvValue(const EnvValue&) = delete;
    EnvValue& operator=(const EnvValue&) = delete;

private:
    const char* name_;
    bool had_ = false;
    std::string old_;
};

} // namespace ls::test
