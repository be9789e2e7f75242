// The manual page as man renders it, through groff.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "cli/ManualPage.h"
#include "testkit/ProcessRunner.h"
#include "testkit/TempFiles.h"

namespace {

using ::testing::HasSubstr;

TEST(ManualPageTest, RendersWithoutWarningsInTheUsualSections) {
    if (CommandOutput("command -v groff").empty()) {
        GTEST_SKIP() << "groff is not installed";
    }
    TempDir dir;
    WriteFile(dir / "tavik-convert.1", ManualPage("9.8.7"));
    // -ww: every warning; errors and warnings go to stderr, which is all this keeps.
    EXPECT_EQ(CommandOutput("groff -k -man -ww -Tutf8 -z '" + (dir / "tavik-convert.1") + "' 2>&1"),
              "");

    const std::string text = CommandOutput("groff -k -man -Tutf8 -P-c -P-b -P-u '" +
                                           (dir / "tavik-convert.1") + "' 2>&1");
    for (const char* section :
         {"NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "EXIT STATUS", "EXAMPLES", "FILES"}) {
        EXPECT_THAT(text, HasSubstr("\n" + std::string(section) + "\n")) << section;
    }
    EXPECT_THAT(text, HasSubstr("TavikConverter 9.8.7"));
}

}  // namespace
