#include "cli/ResultOutput.h"

#include <charconv>
#include <string>

#include "convert/ResultStatus.h"

namespace {

// Length of the UTF-8 sequence starting at text[i], or 0 when it is not valid UTF-8.
std::size_t Utf8SequenceLength(std::string_view text, std::size_t i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    std::size_t length;
    if (byte < 0x80) {
        return 1;
    } else if (byte >= 0xC2 && byte <= 0xDF) {
        length = 2;
    } else if (byte >= 0xE0 && byte <= 0xEF) {
        length = 3;
    } else if (byte >= 0xF0 && byte <= 0xF4) {
        length = 4;
    } else {
        return 0;
    }
    if (i + length > text.size()) {
        return 0;
    }
    for (std::size_t k = 1; k < length; ++k) {
        if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) {
            return 0;
        }
    }
    return length;
}

// Both branches are views: with a bare "0" the conditional would make a temporary string, and
// the view would outlive it.
std::string_view CountOrZero(const std::string& cell) {
    return cell.empty() ? std::string_view("0") : std::string_view(cell);
}

}  // namespace

std::string JsonString(std::string_view text) {
    std::string out = "\"";
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        const std::size_t length = Utf8SequenceLength(text, i);
        if (length > 1) {
            out.append(text.substr(i, length));
            i += length;
            continue;
        }
        if (byte == '"' || byte == '\\') {
            out.push_back('\\');
            out.push_back(static_cast<char>(byte));
        } else if (byte < 0x20 || length == 0) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
            out.append(escaped);
        } else {
            out.push_back(static_cast<char>(byte));
        }
        ++i;
    }
    out.push_back('"');
    return out;
}

void PrintResultTable(std::FILE* out, const std::vector<ConsoleWindows::Row>& rows) {
    std::string text;
    for (int column = 0; column < 6; ++column) {
        text.append(ResultColumnHeaders[column]).push_back(column == 5 ? '\n' : '\t');
    }
    for (const auto& row : rows) {
        for (int column = 0; column < 6; ++column) {
            text.append(row.cells[column]).push_back(column == 5 ? '\n' : '\t');
        }
    }
    std::fwrite(text.data(), 1, text.size(), out);
}

void PrintResultJson(std::FILE* out, const std::vector<ConsoleWindows::Row>& rows) {
    for (const auto& row : rows) {
        const auto status = StatusFromText(row.cells[StatusColumn]);
        std::string line = "{\"source\":" + JsonString(row.sourcePath);
        line += ",\"destination\":" + JsonString(row.cells[DestinationColumn]);
        line += ",\"pieces\":[";
        for (std::size_t i = 0; i < row.pieces.size(); ++i) {
            line += (i ? "," : "") + JsonString(row.pieces[i]);
        }
        line +=
            "],\"status\":" + JsonString(status ? StatusName(*status) : row.cells[StatusColumn]);
        line += ",\"records\":";
        line += CountOrZero(row.cells[RecordsWrittenColumn]);
        line += ",\"skippedRecords\":";
        line += CountOrZero(row.cells[SkippedRecordsColumn]);
        line += ",\"skippedBytes\":";
        line += CountOrZero(row.cells[SkippedBytesColumn]);
        line += "}\n";
        std::fwrite(line.data(), 1, line.size(), out);
    }
}
