/*
 * Checks how the pictures folder is chosen from a home folder and a user-dirs.dirs file, by
 * running the real look-up on throw-away folders. A table of rows covers the lines the file may
 * hold and the state of the disk; separate tests cover the config folder argument, a bad home, the
 * tilde form and files that must not be read. Each test that calls the look-up builds its own
 * ScratchRoot and lays out the files before calling it, since the look-up may create a folder.
 * Results are compared with the returned path, error, created flag or warning, and in places with
 * what is then on disk.
 */
#include "app/screenshots/PicturesFolder.h"
#include "tests/support/TempFolder.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <optional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A scratch root holding "home" (with .config) and room for absolute paths.
class ScratchRoot {
public:
    // Makes only home and .config, so a Pictures folder is missing unless a row creates it.
    ScratchRoot() { fs::create_directories(home + "/.config"); }
    // "@ROOT" in text stands for the scratch root.
    std::string place(std::string text) const {
        // Searches again from the front after each replacement, so a text may hold the mark twice,
        // as the error "@ROOT/gone/shots: @ROOT/gone is missing" does. The loop ends only because
        // root does not contain the mark itself.
        for (std::size_t at; (at = text.find("@ROOT")) != std::string::npos;) text.replace(at, 5, root);
        return text;
    }
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // look-up reads it. The parent folder must exist already.
    void write(const std::string& path, const std::string& text) const { std::ofstream(path) << place(text); }

    // Must stay the first member: root and home are initialised from it, in this order, before the
    // constructor body uses home.
    testsupport::TempFolder folder{"mj-pictures"};
    std::string root = folder.path(), home = root + "/home";
};

struct FolderCase {
    const char* name;
    // Having no value writes no file at all, which is a different case from a file without a line
    // for pictures.
    std::optional<std::string> userDirs; // ~/.config/user-dirs.dirs; none when empty
    // An empty text also selects the refusal checks in the test, which then compares error and
    // leaves created alone.
    std::string expected; // the folder, "~/" for the home folder, or empty
    bool created = false;
    std::string error; // when no folder
    // Set up more before the look-up.
    void (*prepare)(const ScratchRoot&) = nullptr;
};

FolderCase found(const char* name, std::optional<std::string> userDirs, std::string expected, bool created,
                 void (*prepare)(const ScratchRoot&) = nullptr) {
    return {name, std::move(userDirs), std::move(expected), created, "", prepare};
}
// Leaves expected empty, which is what makes the test treat the row as a refusal.
FolderCase refused(const char* name, std::optional<std::string> userDirs, std::string error,
                   void (*prepare)(const ScratchRoot&) = nullptr) {
    return {name, std::move(userDirs), "", false, std::move(error), prepare};
}

class PicturesFolderCases : public ::testing::TestWithParam<FolderCase> {};

} // namespace

TEST_P(PicturesFolderCases, AreFoundAsXdgUserDirWouldAndMadeWhenMissing) {
    const FolderCase& c = GetParam();
    ScratchRoot scratch;
    if (c.userDirs) scratch.write(scratch.home + "/.config/user-dirs.dirs", *c.userDirs);
    // Runs after the file is written and just before the look-up. A row that puts something else
    // at the file's path therefore has to leave userDirs without a value.
    if (c.prepare) c.prepare(scratch);
    // The null second argument stands for an unset XDG_CONFIG_HOME, so .config under the scratch
    // home is read.
    const app::PicturesFolder found = app::PicturesFolder::find(scratch.home.c_str(), nullptr);
    std::string expected = scratch.place(c.expected);
    // "~/Bilder" becomes home plus "/Bilder". "~/" becomes home plus "/", and the loop below drops
    // that slash, so the home folder is expected without one.
    if (expected.starts_with("~")) expected = scratch.home + expected.substr(1);
    while (expected.size() > 1 && expected.back() == '/') expected.pop_back();
    if (c.expected.empty()) {
        EXPECT_EQ(found.path, "");
        // Only the scratch root is filled in here; a "~" in the message stays, because the look-up
        // itself reports paths under home that way.
        EXPECT_EQ(found.error, scratch.place(c.error));
        return;
    }
    EXPECT_EQ(found.path, expected);
    EXPECT_EQ(found.error, "");
    EXPECT_EQ(found.created, c.created);
    // Looks at the disk as well, so a path that is reported but was not made fails.
    EXPECT_TRUE(fs::is_directory(found.path));
}

// The last good line wins, so the row with bad lines puts its good line first: a bad line taken by
// mistake would replace ~/Good and show up. In the backslash row the file holds \" around Pics,
// and the folder name keeps the bare quotes. The function at the end supplies the test names, so
// row names must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    PicturesFolder, PicturesFolderCases,
    ::testing::Values(
        found("NoFileMeansPicturesInHome", std::nullopt, "~/Pictures", true),
        found("HomeRelativeLine", "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", "~/Bilder", true),
        found("AbsoluteLine", "XDG_PICTURES_DIR=\"@ROOT/shots\"\n", "@ROOT/shots", true),
        found("TheUsualFileOfXdgUserDirsUpdate",
              "# This file is written by xdg-user-dirs-update\n"
              "# If you want to change or add directories, just edit the line you're\n"
              "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n"
              "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n"
              "XDG_VIDEOS_DIR=\"$HOME/Videos\"\n",
              "~/Bilder", true),
        found("CommentsAndBadLinesAreSkipped",
              "XDG_PICTURES_DIR=\"$HOME/Good\"\n"
              "# XDG_PICTURES_DIR=\"$HOME/Commented\"\n"
              "XDG_PICTURES_DIR=$HOME/Unquoted\n"
              "XDG_PICTURES_DIR=\"Relative/Folder\"\n"
              "XDG_PICTURES_DIR=\"~/Tilde\"\n"
              "XDG_PICTURES_DIR=\"$HOME/Unclosed\n"
              "XDG_PICTURES_DIRS=\"$HOME/OtherKey\"\n"
              "XDG_PICTURES_DIR:\"$HOME/NoEquals\"\n"
              "garbage\n",
              "~/Good", true),
        found("TheLastGoodLineWins", "XDG_PICTURES_DIR=\"$HOME/First\"\nXDG_PICTURES_DIR=\"$HOME/Second\"\n",
              "~/Second", true),
        found("BlanksAroundTheEqualsAndTextAfterTheQuote", "\t XDG_PICTURES_DIR = \"$HOME/Fotos\" # mine\n",
              "~/Fotos", true),
        found("BackslashKeepsAQuote", "XDG_PICTURES_DIR=\"$HOME/My \\\"Pics\\\"\"\n", "~/My \"Pics\"", true),
        found("NoLineForPicturesMeansPicturesInHome", "XDG_MUSIC_DIR=\"$HOME/Musik\"\n", "~/Pictures", true),
        found("TheHomeFolderItselfIsNotMade", "XDG_PICTURES_DIR=\"$HOME/\"\n", "~/", false),
        found("AnExistingFolderIsKept", "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", "~/Bilder", false,
              [](const ScratchRoot& s) {
                  // The folder exists before the look-up, so created must come back false although
                  // the path is the same as in HomeRelativeLine.
                  fs::create_directory(s.home + "/Bilder");
                  s.write(s.home + "/Bilder/old.png", "old");
              }),
        found("AnUnreadableConfigurationIsNoConfiguration", std::nullopt, "~/Pictures", true,
              [](const ScratchRoot& s) { fs::create_directory(s.home + "/.config/user-dirs.dirs"); }),
        refused("AMissingParentIsNotMade", "XDG_PICTURES_DIR=\"$HOME/gone/Pictures\"\n",
                "cannot make the folder ~/gone/Pictures: ~/gone is missing"),
        refused("AMissingAbsoluteParentIsNotMade", "XDG_PICTURES_DIR=\"@ROOT/gone/shots\"\n",
                "cannot make the folder @ROOT/gone/shots: @ROOT/gone is missing"),
        refused("AFileInTheWay", std::nullopt, "~/Pictures is not a folder",
                [](const ScratchRoot& s) { s.write(s.home + "/Pictures", "not a folder"); })),
    [](const ::testing::TestParamInfo<FolderCase>& info) { return std::string(info.param.name); });

TEST(PicturesFolder, TheMissingParentStaysMissing) {
    ScratchRoot scratch;
    scratch.write(scratch.home + "/.config/user-dirs.dirs", "XDG_PICTURES_DIR=\"$HOME/gone/Pictures\"\n");
    // The result is dropped on purpose: the message is checked by the row AMissingParentIsNotMade,
    // and this test looks only at the disk.
    app::PicturesFolder::find(scratch.home.c_str(), nullptr);
    EXPECT_FALSE(fs::exists(scratch.home + "/gone"));
}

TEST(PicturesFolder, XdgConfigHomeIsReadWhenAbsolute) {
    ScratchRoot scratch;
    fs::create_directory(scratch.root + "/config");
    // The two files name different folders, so the returned path tells which file was read. $HOME
    // still means the scratch home, even in a file outside it.
    scratch.write(scratch.root + "/config/user-dirs.dirs", "XDG_PICTURES_DIR=\"$HOME/FromXdgConfigHome\"\n");
    scratch.write(scratch.home + "/.config/user-dirs.dirs", "XDG_PICTURES_DIR=\"$HOME/FromDotConfig\"\n");
    const std::string config = scratch.root + "/config";
    EXPECT_EQ(app::PicturesFolder::find(scratch.home.c_str(), config.c_str()).path,
              scratch.home + "/FromXdgConfigHome");
    // Relative or empty values are ignored, as the base-directory rules say.
    EXPECT_EQ(app::PicturesFolder::find(scratch.home.c_str(), "config").path, scratch.home + "/FromDotConfig");
    EXPECT_EQ(app::PicturesFolder::find(scratch.home.c_str(), "").path, scratch.home + "/FromDotConfig");
    // This folder exists and is absolute, so it counts as the config folder; only the file in it
    // is missing.
    const std::string empty = scratch.root + "/empty-config";
    fs::create_directory(empty);
    EXPECT_EQ(app::PicturesFolder::find(scratch.home.c_str(), empty.c_str()).path, scratch.home + "/Pictures")
        << "a config folder without the file means the default, not ~/.config's file";
}

TEST(PicturesFolder, WithoutAHomeFolderThereIsNone) {
    ScratchRoot scratch;
    scratch.write(scratch.root + "/a-file", "x");
    // One path that does not exist and one that is a regular file: a home must be an existing
    // folder, not just an absolute path.
    const std::string missing = scratch.root + "/nobody", file = scratch.root + "/a-file";
    // The cast is needed because a braced list deduces a single element type, and a bare nullptr
    // has a type of its own.
    for (const char* home : {(const char*)nullptr, "", "relative/home", missing.c_str(), file.c_str()}) {
        const app::PicturesFolder found = app::PicturesFolder::find(home, nullptr);
        EXPECT_EQ(found.path, "") << (home ? home : "unset");
        EXPECT_EQ(found.error, "no home folder") << (home ? home : "unset");
    }
    EXPECT_FALSE(fs::exists(missing)) << "nothing is made for a missing home";
}

TEST(PicturesFolder, ShownWithTheHomeFolderAsTilde) {
    EXPECT_EQ(app::PicturesFolder::shown("/home/ann/Pictures", "/home/ann"), "~/Pictures");
    EXPECT_EQ(app::PicturesFolder::shown("/home/ann", "/home/ann"), "~");
    // The home folder must match up to a slash or the end: "/home/ann" is a prefix of "/home/anna"
    // as text, but not as a folder.
    EXPECT_EQ(app::PicturesFolder::shown("/home/anna/Pictures", "/home/ann"), "/home/anna/Pictures");
    EXPECT_EQ(app::PicturesFolder::shown("/srv/shots", "/home/ann"), "/srv/shots");
}

namespace {

struct OddUserDirs {
    const char* name;
    // Called with the file's path free and its parent folder made. The scratch root is passed for
    // the row that writes text through it.
    void (*make)(const std::string& path, const ScratchRoot& scratch);
    const char* warning;
};

} // namespace

// Only a regular file of sensible size is read: a FIFO never blocks the game
// (it has no writer), a link to an endless device never fills its memory.
TEST(PicturesFolder, AUserDirsFileThatIsNotASmallRegularFileIsIgnoredWithAWarning) {
    // The oversized file begins with a comment line as long as the whole limit, so the good line
    // lies past it. Getting ~/Far instead of ~/Pictures would show that the file was read after
    // all.
    const OddUserDirs cases[] = {
        {"fifo", [](const std::string& p, const ScratchRoot&) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
         "not a regular file"},
        {"link to /dev/zero",
         [](const std::string& p, const ScratchRoot&) { ASSERT_EQ(::symlink("/dev/zero", p.c_str()), 0); },
         "not a regular file"},
        {"folder", [](const std::string& p, const ScratchRoot&) { fs::create_directory(p); }, "not a regular file"},
        {"too large",
         [](const std::string& p, const ScratchRoot& scratch) {
             // The line is well-formed, only past the limit.
             scratch.write(p, std::string(app::PicturesFolder::kMaxUserDirsBytes, '#') +
                                  "\nXDG_PICTURES_DIR=\"$HOME/Far\"\n");
         },
         "larger than 64 KiB"},
    };
    for (const OddUserDirs& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchRoot scratch;
        const std::string path = scratch.home + "/.config/user-dirs.dirs";
        c.make(path, scratch);
        // Runs on a thread of its own so that the wait below can time out. The launch policy
        // matters: a deferred call would not start until get(). The lambda borrows scratch, which
        // outlives it because get() comes before the end of the pass.
        auto looking = std::async(std::launch::async, [&] { return app::PicturesFolder::find(scratch.home.c_str(), nullptr); });
        if (looking.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
            // A writer that comes and goes lets a reader stuck on the FIFO go.
            ::close(::open(path.c_str(), O_WRONLY | O_NONBLOCK));
            // Records the failure without leaving the test, so get() below still collects the
            // thread once it has been released.
            ADD_FAILURE() << "the look-up waited on the file";
        }
        const app::PicturesFolder found = looking.get();
        // An ignored file is no error: the default folder is used, and the reason comes back in
        // warning.
        EXPECT_EQ(found.path, scratch.home + "/Pictures");
        EXPECT_EQ(found.warning, "ignored ~/.config/user-dirs.dirs: " + std::string(c.warning));
    }
}
