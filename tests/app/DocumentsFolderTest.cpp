// The documents folder, where the parents' report is saved: found by the
// same rules as the pictures folder, from its own line.
#include "app/UserFolder.h"
#include "tests/support/FileBytes.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

namespace fs = std::filesystem;
using app::UserFolder;

namespace {

// A home folder inside a temporary one, with nothing in it but an empty .config. The constructor's
// body runs after the members are initialised, so home is already set there.
struct Scratch {
    Scratch() { fs::create_directories(home + "/.config"); }
    testsupport::TempFolder folder{"mj-documents"};
    // Built from folder and therefore declared after it, since members are initialised in the
    // order of their declaration.
    std::string home = folder.path() + "/home";
};

struct DocumentsCase {
    const char* name;
    std::optional<std::string> userDirs; // ~/.config/user-dirs.dirs
    void (*prepare)(const Scratch&);     // more before the look-up, or null
    std::string expected;                // under the home folder; empty when none
    bool created;
    std::string error; // with "~" for the home folder
};

class DocumentsFolders : public ::testing::TestWithParam<DocumentsCase> {};

// The documents line stands between two others, so a look-up that took the first or the last line
// would give Desktop or Bilder.
const std::string kUsual = "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
                           "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n"
                           "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n";

} // namespace

TEST_P(DocumentsFolders, AreFoundAsXdgUserDirWouldAndMadeWithoutTheirParents) {
    const DocumentsCase& c = GetParam();
    Scratch scratch;
    if (c.userDirs) testsupport::writeBytes(scratch.home + "/.config/user-dirs.dirs", *c.userDirs);
    if (c.prepare) c.prepare(scratch);
    // Taken after all preparation, so a later difference can only come from the look-up.
    const auto before = testsupport::snapshot(scratch.folder.path());
    const UserFolder found = UserFolder::find(UserFolder::kDocuments, scratch.home.c_str(), nullptr);
    if (c.expected.empty()) {
        EXPECT_EQ(found.path, "");
        // The message writes the home folder as ~, so the expected text does not depend on where
        // the temporary folder lies.
        EXPECT_EQ(found.error, c.error);
        EXPECT_EQ(testsupport::snapshot(scratch.folder.path()), before) << "nothing is made";
        return;
    }
    EXPECT_EQ(found.error, "");
    // A lone ~ means the home folder itself; Dokumente, for one, becomes the home path, a slash
    // and Dokumente.
    EXPECT_EQ(found.path, c.expected == "~" ? scratch.home : scratch.home + "/" + c.expected);
    EXPECT_EQ(found.created, c.created);
    EXPECT_TRUE(fs::is_directory(found.path));
}

// Only the last folder of a path may be made: Documents is created in the existing home, but with
// ~/gone missing the look-up fails and leaves the disk as it was. For a folder that is already
// there, created stays false.
INSTANTIATE_TEST_SUITE_P(
    UserFolder, DocumentsFolders,
    ::testing::Values(
        DocumentsCase{"NoFileMeansDocumentsInHome", std::nullopt, nullptr, "Documents", true, ""},
        DocumentsCase{"ItsOwnLineAmongTheOthers", kUsual, nullptr, "Dokumente", true, ""},
        DocumentsCase{"ThePicturesLineIsNotForDocuments", "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", nullptr, "Documents",
                      true, ""},
        DocumentsCase{"ALongerKeyIsAnotherKey", "XDG_DOCUMENTS_DIRS=\"$HOME/Other\"\n", nullptr, "Documents", true, ""},
        // What xdg-user-dirs-update writes for a folder the user gave up.
        DocumentsCase{"TheHomeFolderItselfIsNotMade", "XDG_DOCUMENTS_DIR=\"$HOME/\"\n", nullptr, "~", false, ""},
        DocumentsCase{"AnExistingFolderIsKept", kUsual,
                      [](const Scratch& s) { fs::create_directory(s.home + "/Dokumente"); }, "Dokumente", false, ""},
        DocumentsCase{"AMissingParentIsNotMade", "XDG_DOCUMENTS_DIR=\"$HOME/gone/Documents\"\n", nullptr, "", false,
                      "cannot make the folder ~/gone/Documents: ~/gone is missing"},
        DocumentsCase{"AFileInTheWay", std::nullopt,
                      [](const Scratch& s) { testsupport::writeBytes(s.home + "/Documents", "not a folder"); }, "",
                      false, "~/Documents is not a folder"}),
    [](const ::testing::TestParamInfo<DocumentsCase>& info) { return std::string(info.param.name); });

// Works on text alone, so neither path has to exist. $HOME is replaced by the home given, which
// yields /home/ann/Bilder, while the absolute /srv/papers comes back unchanged.
TEST(UserFolder, EachKindReadsOnlyItsOwnLine) {
    const std::string text = "XDG_PICTURES_DIR=\"$HOME/Bilder\"\nXDG_DOCUMENTS_DIR=\"/srv/papers\"\n";
    EXPECT_EQ(UserFolder::fromUserDirs(text, UserFolder::kPictures.key, "/home/ann"), "/home/ann/Bilder");
    EXPECT_EQ(UserFolder::fromUserDirs(text, UserFolder::kDocuments.key, "/home/ann"), "/srv/papers");
}
