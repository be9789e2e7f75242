/*
 * Wraps greedily in one pass, tracking the byte column of the line being filled.
 */
#include "cli/TextWrap.h"

void AppendWrapped(std::string& out, std::string_view text, std::size_t indent, std::size_t width) {
    const std::size_t lineStart = out.rfind('\n');
    std::size_t column = out.size() - (lineStart == std::string::npos ? 0 : lineStart + 1);
    // What out already holds ends in a space when the caller wants the first word right there.
    bool lineHasWord = !out.empty() && out.back() != ' ' && out.back() != '\n';
    std::size_t position = 0;
    while (position < text.size()) {
        // A run of spaces counts as one gap; trailing spaces end the loop.
        const std::size_t wordStart = text.find_first_not_of(' ', position);
        if (wordStart == std::string_view::npos) {
            break;
        }
        std::size_t wordEnd = text.find(' ', wordStart);
        if (wordEnd == std::string_view::npos) {
            wordEnd = text.size();
        }
        const std::string_view word = text.substr(wordStart, wordEnd - wordStart);
        // The 1 is the joining space: at width 10 and column 6, a 3-byte word fits (10), a 4-byte
        // one breaks (11). Without lineHasWord, an overlong word would leave an empty line before
        // it.
        if (lineHasWord && column + 1 + word.size() > width) {
            out += '\n';
            out.append(indent, ' ');
            column = indent;
            lineHasWord = false;
        }
        if (lineHasWord) {
            out += ' ';
            ++column;
        }
        out += word;
        column += word.size();
        lineHasWord = true;
        position = wordEnd;
    }
    // Added even when text is empty.
    out += '\n';
}
