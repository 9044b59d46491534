// Finding the content without --content: the order of the places, what counts as content,
// and an error that names every place looked at.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "TempFolder.h"
#include "app/ContentLocator.h"

namespace fs = std::filesystem;
using app::LocateContent;

namespace {
// A project.json holding an empty object is enough for LocateContent to take the folder. Calling
// this on a folder that already exists just adds the file.
void MakeContent(const fs::path& dir) {
    fs::create_directories(dir);
    std::ofstream(dir / "project.json") << "{}";
}
} // namespace

TEST(ContentLocator, LooksNextToTheProgramThenInItsPrefixThenInTheDataFolders) {
    // Five entries lie between the colons' ends and beside them, counting "relative/skipped" and
    // the empty one; those two are dropped because a data folder has to be an absolute path. The
    // two left, plus the program's folder and its prefix, make four.
    const auto places = app::ContentCandidates("/opt/game/bin", "/a:relative/skipped::/b/");
    ASSERT_EQ(places.size(), 4u);
    EXPECT_EQ(places[0].path, fs::path("/opt/game/bin/content"));
    // The prefix is the parent of the program's folder: "/opt/game/bin" gives "/opt/game", then
    // "share/longhaul/content".
    EXPECT_EQ(places[1].path, fs::path("/opt/game/share/longhaul/content"));
    EXPECT_EQ(places[2].path, fs::path("/a/longhaul/content"));
    EXPECT_EQ(places[3].path, fs::path("/b/longhaul/content"));
    // Unset or empty: the base directory defaults.
    for (const char* unset : {static_cast<const char*>(nullptr), ""}) {
        // A null pointer and an empty string must give the same list, with the two default folders
        // in this order.
        const auto defaults = app::ContentCandidates("/opt/game/bin", unset);
        ASSERT_EQ(defaults.size(), 4u);
        EXPECT_EQ(defaults[2].path, fs::path("/usr/local/share/longhaul/content"));
        EXPECT_EQ(defaults[3].path, fs::path("/usr/share/longhaul/content"));
    }
}

TEST(ContentLocator, TakesTheFirstPlaceThatHoldsAProject) {
    const testsupport::TempFolder tmp("locate");
    const fs::path bin = tmp / "prefix/bin", xdg = tmp / "xdg";
    const std::string dirs = xdg.string();
    fs::create_directories(bin);
    // Content is added from the last place to the first and nothing is removed, so each later call
    // shows an earlier place winning over those already filled.
    MakeContent(xdg / "longhaul/content");
    fs::path found;
    std::string error;
    // The empty first argument means no explicit folder was given, which is what starts the
    // search.
    ASSERT_TRUE(LocateContent("", bin, dirs.c_str(), found, error)) << error;
    EXPECT_EQ(found, xdg / "longhaul/content");
    // A folder without project.json is passed over; the prefix comes before the data folders.
    fs::create_directories(bin / "content");
    MakeContent(tmp / "prefix/share/longhaul/content");
    ASSERT_TRUE(LocateContent("", bin, dirs.c_str(), found, error)) << error;
    EXPECT_EQ(found, tmp / "prefix/share/longhaul/content");
    MakeContent(bin / "content");
    ASSERT_TRUE(LocateContent("", bin, dirs.c_str(), found, error)) << error;
    EXPECT_EQ(found, bin / "content");
}

TEST(ContentLocator, WithoutContentTheErrorNamesEveryPlace) {
    const testsupport::TempFolder tmp("locate");
    const fs::path bin = tmp / "prefix/bin";
    fs::create_directories(bin / "content"); // there, but no project in it
    // Neither folder is created, so the error has to list places that do not exist as well as
    // those that fail the check.
    const std::string dirs = (tmp / "x").string() + ":" + (tmp / "y").string();
    fs::path found;
    std::string error;
    ASSERT_FALSE(LocateContent("", bin, dirs.c_str(), found, error));
    // Each piece is searched for by itself, so the wording between the places may change without
    // failing the test.
    for (const std::string& want :
         {(bin / "content").string() + " (next to the program, a folder without project.json)",
          (tmp / "prefix/share/longhaul/content").string() + " (the install prefix)",
          (tmp / "x/longhaul/content").string() + " ($XDG_DATA_DIRS)",
          (tmp / "y/longhaul/content").string() + " ($XDG_DATA_DIRS)", std::string("--content DIR")})
        EXPECT_NE(error.find(want), std::string::npos) << want << "\n" << error;
}

TEST(ContentLocator, AnExplicitFolderMustBeAFolder) {
    const testsupport::TempFolder tmp("locate");
    std::ofstream(tmp / "file") << "x";
    const struct {
        std::string dir;
        const char* error;
    } cases[] = {
        {(tmp / "file").string(), "is not a folder"},
        {(tmp / "missing").string(), "does not exist"},
    };
    for (const auto& c : cases) {
        fs::path found;
        std::string error;
        EXPECT_FALSE(LocateContent(c.dir, tmp.Path(), "", found, error)) << c.dir;
        // The whole message is compared, which also shows that a bad explicit folder is reported
        // alone, without a list of other places.
        EXPECT_EQ(error, "content folder '" + c.dir + "' " + c.error);
    }
    fs::path found;
    std::string error;
    // The folder holds only "file" and no project.json, yet it is accepted: for an explicit folder
    // this call checks that it is a folder, not that it has a project.
    ASSERT_TRUE(LocateContent(tmp.String(), "/nowhere", "", found, error)) << error;
    EXPECT_EQ(found, tmp.Path());
}

TEST(ContentLocator, TheIconComesFromTheBuildTreeThenThePrefixTheme) {
    const testsupport::TempFolder tmp("locate");
    const fs::path bin = tmp / "prefix/bin";
    const fs::path themed = tmp / "prefix/share/icons/hicolor/64x64/apps/longhaul.png";
    fs::create_directories(themed.parent_path());
    std::ofstream(themed) << "png";
    // Nothing is under bin/icons yet, so the icon in the prefix's theme is the one found.
    EXPECT_EQ(app::LocateIcon(bin, (tmp / "none").string().c_str(), 64), themed);
    // Only a 64 pixel icon exists. Asking for 32 gives an empty path, not the nearest size.
    EXPECT_EQ(app::LocateIcon(bin, (tmp / "none").string().c_str(), 32), fs::path());
    const fs::path built = bin / "icons/hicolor/64x64/apps/longhaul.png";
    fs::create_directories(built.parent_path());
    std::ofstream(built) << "png";
    // Both icons exist now, so this result shows that the one beside the program comes first.
    EXPECT_EQ(app::LocateIcon(bin, "", 64), built);
}
