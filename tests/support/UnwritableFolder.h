#pragma once
// A folder in which no file can be created, not even by root: read-only permissions, and for
// root the immutable attribute. Both are undone when the object goes.
#include <string>

namespace rova::test {

class UnwritableFolder {
public:
    explicit UnwritableFolder(const std::string& path);
    ~UnwritableFolder();
    UnwritableFolder(const UnwritableFolder&) = delete;
    UnwritableFolder& operator=(const UnwritableFolder&) = delete;

    const std::string& Path() const { return FPath; }
    // False where the file system offers neither (the test then has nothing to show).
    bool Refuses() const;

private:
    void SetImmutable(bool on) const;
    std::string FPath;
};

}  // namespace rova::test
