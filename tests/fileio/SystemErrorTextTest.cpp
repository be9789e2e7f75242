#include <gtest/gtest.h>

#include "SystemCodes.h"
#include "fileio/FileError.h"

namespace {

// The text comes from the system the code belongs to: a Windows code read as an errno would name
// another failure.
TEST(SystemErrorTextTest, GivesTheSystemsTextForItsOwnCodesAndNothingForUnknownOnes) {
    const auto notFound = SystemErrorText(NotFoundCode);
    ASSERT_TRUE(notFound.has_value());
    EXPECT_NE(notFound->find(NotFoundWords), std::string::npos) << *notFound;
    EXPECT_FALSE(notFound->ends_with('\n') || notFound->ends_with('\r') ||
                 notFound->ends_with(' '));

    EXPECT_EQ(SystemErrorText(0x7fff), std::nullopt);
}

TEST(SystemErrorTextTest, OperationsHaveOneNameEach) {
    EXPECT_EQ(OperationName(FileError::Operation::Open), "open");
    EXPECT_EQ(OperationName(FileError::Operation::Create), "create");
    EXPECT_EQ(OperationName(FileError::Operation::Read), "read");
    EXPECT_EQ(OperationName(FileError::Operation::Write), "write");
    EXPECT_EQ(OperationName(FileError::Operation::Close), "close");
}

}  // namespace
