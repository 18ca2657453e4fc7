#pragma once

#include <string>
#include <string_view>

namespace engine::test {

// A fresh folder under the system's temporary folder, removed with all it
// holds when the object goes, even after a test took its permissions away.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return path_; }
    std::string file(std::string_view name) const;

    // Lets any user in, for tests whose child process gives up root.
    void openToEveryone() const;
    // Gives the owner back every folder a test locked, so the parent can
    // look at what is left whether it runs as root or not.
    void restorePermissions() const;

private:
    std::string path_;
};

} // namespace engine::test
