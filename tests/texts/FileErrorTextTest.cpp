/*
 * Pins the exact sentence FileErrorText builds for each of five operations, and the fallback for a
 * code that SystemErrorText has no text for.
 */
#include "texts/FileErrorText.h"

#include <gtest/gtest.h>

#include "SystemCodes.h"

namespace {

TEST(FileErrorTextTest, EachOperationHasItsSentence) {
    // The cause is asked of the system, so the expected sentences hold whatever its wording.
    // Without a text for NotFoundCode, value() throws and the test fails.
    const std::string cause = SystemErrorText(NotFoundCode).value();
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
        EXPECT_EQ(FileErrorText(FileError{c.operation, NotFoundCode, "/d/a.log"}), c.expected);
    }
}

TEST(FileErrorTextTest, ACodeWithoutTextIsShownAsItsNumber) {
    EXPECT_EQ(FileErrorText(FileError{FileError::Operation::Read, 0x7fff, "a.log"}),
              "a.log : 読み込みに失敗しました。(error 32767)");
}

}  // namespace
