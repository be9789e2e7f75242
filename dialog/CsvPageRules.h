#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "formats/CsvOptions.h"

// The CSV page's check at Start and the options it hands to a CSV run.

// Blanks around an optionally signed decimal number that fits an int; anything else, the empty
// text among it, is not an integer.
std::optional<int> ScanRowCount(std::string_view text);

enum class SplitChoice { Rows65536, Rows1048576, GivenRows };

struct CsvPageCheck {
    enum class Outcome {
        Accepted,
        Refused,          // tell `message` as a warning; the edit takes the focus
        AskBeforeAccept,  // ask `message` (yes/no): yes accepts, no refuses without a word
    };
    Outcome outcome = Outcome::Accepted;
    std::string_view message;  // UTF-8; empty when accepted
    bool selectText = false;   // a refusal selects the edit's text
    int rows = 0;              // the count read, when it was an integer
};

// The count is read whatever the choices say, so an unreadable text stops every start; the
// limits on its value apply only while "given rows" is chosen (even with the split box off).
CsvPageCheck CheckCsvPage(std::string_view rowsText, SplitChoice choice);

// 0 means no split. A negative count has been asked about and is taken as the unsigned value of
// its bits, as the run reads it.
std::uint32_t RowLimitOf(bool splitFile, SplitChoice choice, int rows);
