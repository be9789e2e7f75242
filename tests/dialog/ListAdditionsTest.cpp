// What an Add selection and a drop put into the conversion list, and the messages they report.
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
using Texts = std::vector<std::string_view>;

}  // namespace

TEST(AddSelection, KeepsOrderAndReportsGoneFilesOnce) {
    const Paths all = {"/logs/b.txt", "/logs/a.csv"};
    ListAdditions result = AddSelection(AddDialogEnd::Confirmed, all, KindIn);
    EXPECT_EQ(result.added, all);
    EXPECT_EQ(result.errors, Texts{});

    const Paths someGone = {"/logs/a.csv", "/logs/gone.csv", "", "/logs/b.txt", "/logs/x"};
    result = AddSelection(AddDialogEnd::Confirmed, someGone, KindIn);
    EXPECT_EQ(result.added, (Paths{"/logs/a.csv", "/logs/b.txt"}));
    EXPECT_EQ(result.errors, Texts{NotAllFilesAddedMessage});
}

TEST(AddSelection, OverflowOfTheDialogsBuffer) {
    // The last name cut short: told as such, then the count, and the others are added.
    const Paths cut = {"/logs/a.csv", "/logs/b.t"};
    ListAdditions result = AddSelection(AddDialogEnd::Confirmed, cut, KindIn, true);
    EXPECT_EQ(result.added, (Paths{"/logs/a.csv"}));
    EXPECT_EQ(result.errors, (Texts{FilesCutOffMessage, NotAllFilesAddedMessage}));
    // A gone file before the last is only counted.
    result =
        AddSelection(AddDialogEnd::Confirmed, Paths{"/logs/gone", "/logs/a.csv"}, KindIn, true);
    EXPECT_EQ(result.errors, Texts{NotAllFilesAddedMessage});

    struct Case {
        AddDialogEnd end;
        Texts errors;
    };
    for (const Case& c : {Case{AddDialogEnd::Cancelled, {}},
                          Case{AddDialogEnd::TooManyFiles, {TooManyFilesMessage}},
                          Case{AddDialogEnd::Failed, {AddDialogFailedMessage}}}) {
        result = AddSelection(c.end, cut, KindIn, true);
        EXPECT_EQ(result.added, Paths{});
        EXPECT_EQ(result.errors, c.errors);
    }
}

TEST(AddDrop, PassesOverFoldersSilentlyAndCountsTheMissing) {
    ListAdditions result = AddDrop(Paths{"/logs/sub", "/logs/a.csv"}, KindIn);
    EXPECT_EQ(result.added, (Paths{"/logs/a.csv"}));
    EXPECT_EQ(result.errors, Texts{});

    // An empty path stands for something that is not a local file.
    for (const Paths& drop :
         {Paths{"", "/logs/a.csv"}, Paths{"/logs/gone", "/logs/a.csv", "/logs/gone2"}}) {
        result = AddDrop(drop, KindIn);
        EXPECT_EQ(result.added, (Paths{"/logs/a.csv"}));
        EXPECT_EQ(result.errors, Texts{NotAllDroppedFilesAddedMessage});
    }
}
