#include "texts/FileErrorText.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <system_error>

namespace {

TEST(FileErrorTextTest, EachOperationHasItsSentence) {
    const std::string cause = std::generic_category().message(ENOENT);
    const struct {
        FileError::Operation operation;
        std::string expected;
    } cases[] = {
        {FileError::Operation::Open, "ファイル /d/a.log を開けませんでした。(" + cause + ")"},
        {FileError::Operation::Create, "ファイル /d/a.log を作成できませんでした。(" + cause + ")"},
        {FileError::Operation::Read, "/d/a.log : 読み込みに失敗しました。(" + cause + ")"},
        {FileError::Operation::Write, "/d/a.log : 書き込みに失敗しました。(" + cause + ")"},
        {FileError::Operation::Close, "/d/a.log : ファイルを閉じられませんでした。(" + cause + ")"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FileErrorText(FileError{c.operation, ENOENT, "/d/a.log"}), c.expected);
    }
}

}  // namespace
