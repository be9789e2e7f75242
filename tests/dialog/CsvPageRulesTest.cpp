// The CSV page's check at Start and the row limit it hands to a run.
#include <gtest/gtest.h>

#include "dialog/CsvPageRules.h"
#include "res/Strings.h"

namespace {

using Outcome = CsvPageCheck::Outcome;

// One row of the table: the text and the choice go into CheckCsvPage, and the other four fields
// are what it must give back.
struct CheckCase {
    std::string_view text;
    SplitChoice choice;
    Outcome outcome;
    std::string_view message;
    bool selectText;
    int rows;
};

}  // namespace

TEST(CheckCsvPage, TableOfTextsAndChoices) {
    const auto given = SplitChoice::GivenRows;
    const auto other = SplitChoice::Rows65536;
    // The rows sit on both sides of each limit: 49 asks where 50 passes, and 2147483647 is the
    // largest number read, one more being refused as no integer even under a fixed choice. Blanks
    // around a number are accepted, blanks inside it are not. By value only 0 is refused; -5 gets
    // the same question as 49.
    const CheckCase cases[] = {
        {"1024", given, Outcome::Accepted, "", false, 1024},
        {" +50\t", given, Outcome::Accepted, "", false, 50},
        {"49", given, Outcome::AskBeforeAccept, FewRowsQuestion, false, 49},
        {"-5", given, Outcome::AskBeforeAccept, FewRowsQuestion, false, -5},
        {"0", given, Outcome::Refused, ZeroRowsMessage, false, 0},
        // The limits on the value hold only for the given-rows choice...
        {"0", other, Outcome::Accepted, "", false, 0},
        {"3", SplitChoice::Rows1048576, Outcome::Accepted, "", false, 3},
        // ...but the text must be an integer whatever is chosen.
        {"", other, Outcome::Refused, NotAnIntegerMessage, true, 0},
        {"   ", given, Outcome::Refused, NotAnIntegerMessage, true, 0},
        {"12x", other, Outcome::Refused, NotAnIntegerMessage, true, 0},
        {"+", given, Outcome::Refused, NotAnIntegerMessage, true, 0},
        {"+-3", given, Outcome::Refused, NotAnIntegerMessage, true, 0},
        {"1 2", given, Outcome::Refused, NotAnIntegerMessage, true, 0},
        {"2147483648", other, Outcome::Refused, NotAnIntegerMessage, true, 0},
        {"2147483647", given, Outcome::Accepted, "", false, 2147483647},
    };
    for (const CheckCase& c : cases) {
        const CsvPageCheck check = CheckCsvPage(c.text, c.choice);
        SCOPED_TRACE(std::string(c.text));
        EXPECT_EQ(check.outcome, c.outcome);
        EXPECT_EQ(check.message, c.message);
        EXPECT_EQ(check.selectText, c.selectText);
        // A text that is no integer has no number to compare, so the 0 in those rows is a filler.
        // The refused "0" has selectText false, so its number is still checked.
        if (check.outcome != Outcome::Refused || !c.selectText) {
            EXPECT_EQ(check.rows, c.rows);
        }
    }
}

TEST(RowLimitOf, SplitBoxAndChoice) {
    // With the split box off the limit is 0 whatever is chosen, even with 100 given rows.
    EXPECT_EQ(RowLimitOf(false, SplitChoice::GivenRows, 100), 0u);
    EXPECT_EQ(RowLimitOf(false, SplitChoice::Rows65536, 100), 0u);
    EXPECT_EQ(RowLimitOf(true, SplitChoice::Rows65536, 100), 65536u);
    EXPECT_EQ(RowLimitOf(true, SplitChoice::Rows1048576, 100), 1048576u);
    EXPECT_EQ(RowLimitOf(true, SplitChoice::GivenRows, 100), 100u);
    // A negative count is not clamped: as an unsigned 32-bit value, -5 wraps to 4294967296 - 5 =
    // 4294967291.
    EXPECT_EQ(RowLimitOf(true, SplitChoice::GivenRows, -5), 4294967291u);
}
