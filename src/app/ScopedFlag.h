#pragma once
// Sets a flag for a scope and clears it however the scope ends.
namespace rova {

class ScopedFlag {
public:
    explicit ScopedFlag(bool& flag) : FFlag(flag) { FFlag = true; }
    ~ScopedFlag() { FFlag = false; }
    ScopedFlag(const ScopedFlag&) = delete;
    ScopedFlag& operator=(const ScopedFlag&) = delete;

private:
    bool& FFlag;
};

}  // namespace rova
