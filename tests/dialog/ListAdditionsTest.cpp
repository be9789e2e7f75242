// What an Add selection and a drop put into the conversion list, and the message they report.
#include <gtest/gtest.h>

#include <map>

#include "dialog/ListAdditions.h"
#include "res/Strings.h"

namespace {

PathKind KindIn(const std::string& path) {
    static const std::map<std::string, PathKind> disk = {
        {"/logs/a.csv", PathKind::File},
        {"/logs/b.txt", PathKind::File},
        {"/logs/sub", PathKind::Folder},
    };
    const auto found = disk.find(path);
    return found == disk.end() ? PathKind::Missing : found->second;
}

using Paths = std::vector<std::string>;

}  // namespace

TEST(AddSelection, KeepsOrderAndReportsGoneFiles) {
    const Paths all = {"/logs/b.txt", "/logs/a.csv"};
    ListAdditions result = AddSelection(all, KindIn);
    EXPECT_EQ(result.added, all);
    EXPECT_FALSE(result.error);

    const Paths someGone = {"/logs/a.csv", "/logs/gone.csv", "", "/logs/b.txt"};
    result = AddSelection(someGone, KindIn);
    EXPECT_EQ(result.added, (Paths{"/logs/a.csv", "/logs/b.txt"}));
    EXPECT_EQ(result.error, NotAllFilesAddedMessage);
}

TEST(AddDrop, PassesOverFoldersSilentlyAndCountsTheMissing) {
    ListAdditions result = AddDrop(Paths{"/logs/sub", "/logs/a.csv"}, KindIn);
    EXPECT_EQ(result.added, (Paths{"/logs/a.csv"}));
    EXPECT_FALSE(result.error);

    // An empty path stands for something that is not a local file.
    for (const Paths& drop : {Paths{"", "/logs/a.csv"}, Paths{"/logs/gone", "/logs/a.csv"}}) {
        result = AddDrop(drop, KindIn);
        EXPECT_EQ(result.added, (Paths{"/logs/a.csv"}));
        EXPECT_EQ(result.error, NotAllDroppedFilesAddedMessage);
    }
    EXPECT_NE(NotAllDroppedFilesAddedMessage, NotAllFilesAddedMessage);
}
