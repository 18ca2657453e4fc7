#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace testsupport {

// A fresh folder under the system's temporary folder (TMPDIR), removed with
// all it holds when the object goes, however the test ends and even after it
// took its permissions away. Its name starts with `name`, so that a folder
// left by a crashed test says whose it was.
class TempFolder {
public:
    explicit TempFolder(std::string_view name = "mj-prefs",
                        const std::filesystem::path& in = std::filesystem::temp_directory_path());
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

} // namespace testsupport
