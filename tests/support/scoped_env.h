// An environment variable set for the life of an object, for the programs a test starts.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>

namespace vemto::test {

// Sets an environment variable for the life of the object, so that the programs a test starts see
// it (a run of vemto-batch takes its largest thread count from OMP_NUM_THREADS); the value before
// is given back at the end.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        ::setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() {
        if (old_) ::setenv(name_, old_->c_str(), 1);
        else ::unsetenv(name_);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

}  // namespace vemto::test
