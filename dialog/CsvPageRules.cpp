/*
 * Turns the row count a user typed into a decision at Start, and a choice into the row limit of a
 * run. CheckCsvPage reads the text through ScanRowCount, then refuses, asks or accepts; RowLimitOf
 * maps a choice to a number. Nothing is kept between the calls: the count travels in
 * CsvPageCheck::rows.
 */
#include "dialog/CsvPageRules.h"

#include <charconv>

#include "res/Strings.h"

namespace {

constexpr std::string_view Blanks = " \t\n\v\f\r";

// Below this many rows a split may make very many files; the user is asked first.
constexpr int FewRows = 50;

}  // namespace

std::optional<int> ScanRowCount(std::string_view text) {
    const auto first = text.find_first_not_of(Blanks);
    if (first == std::string_view::npos) {
        return std::nullopt;
    }
    text = text.substr(first, text.find_last_not_of(Blanks) - first + 1);
    // One sign at most: a '+' is passed over, and a '-' after it is not a number.
    if (text.front() == '+') {
        // from_chars takes a '-' but no '+'. Without the check below, "+-5" would read as -5.
        text.remove_prefix(1);
        if (text.starts_with('-')) {
            return std::nullopt;
        }
    }
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // A lone "+" leaves text empty, "12x" stops at the x, and 2147483648 is out of range: none of
    // them is a count.
    if (text.empty() || error != std::errc() || stop != end) {
        return std::nullopt;
    }
    return value;
}

CsvPageCheck CheckCsvPage(std::string_view rowsText, SplitChoice choice) {
    CsvPageCheck check;
    const std::optional<int> rows = ScanRowCount(rowsText);
    if (!rows) {
        check.outcome = CsvPageCheck::Outcome::Refused;
        check.message = NotAnIntegerMessage;
        check.selectText = true;
        return check;
    }
    check.rows = *rows;
    if (choice == SplitChoice::GivenRows) {
        if (*rows == 0) {
            check.outcome = CsvPageCheck::Outcome::Refused;
            check.message = ZeroRowsMessage;
        } else if (*rows < FewRows) {
            // Negative counts land here too: -5 is asked about like 49, while 50 passes.
            check.outcome = CsvPageCheck::Outcome::AskBeforeAccept;
            check.message = FewRowsQuestion;
        }
    }
    return check;
}

std::uint32_t RowLimitOf(bool splitFile, SplitChoice choice, int rows) {
    if (!splitFile) {
        return 0;
    }
    switch (choice) {
        case SplitChoice::Rows65536:
            return 65536;
        case SplitChoice::Rows1048576:
            return 1048576;
        case SplitChoice::GivenRows:
            break;
    }
    // -1 becomes 4294967295. CheckCsvPage refuses a given 0, which here would mean no split.
    return static_cast<std::uint32_t>(rows);
}
