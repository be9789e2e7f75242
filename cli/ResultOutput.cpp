#include "cli/ResultOutput.h"

#include <cstdio>
#include <string>

#include "texts/FileErrorText.h"
#include "texts/ResultRowText.h"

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

namespace {

std::string JoinedByTabs(const ResultRowCells& cells) {
    std::string text;
    for (int column = 0; column < ResultColumnCount; ++column) {
        text.append(cells[static_cast<std::size_t>(column)])
            .push_back(column == ResultColumnCount - 1 ? '\n' : '\t');
    }
    return text;
}

}  // namespace

std::string ResultTableHeader() {
    ResultRowCells headers;
    for (int column = 0; column < ResultColumnCount; ++column) {
        headers[static_cast<std::size_t>(column)] = ResultColumnHeaders[column];
    }
    return JoinedByTabs(headers);
}

std::string ResultTableLine(const FileResult& result) {
    return JoinedByTabs(MakeResultRowCells(result));
}

std::string ResultJsonLine(const FileResult& result) {
    const bool counts = ShowsCounts(result.status);
    std::string line = "{\"source\":" + JsonString(result.sourcePath);
    line += ",\"destination\":" + JsonString(result.destination);
    line += ",\"pieces\":[";
    for (std::size_t i = 0; i < result.pieces.size(); ++i) {
        line += (i ? "," : "") + JsonString(result.pieces[i]);
    }
    line += "],\"status\":" + JsonString(StatusName(result.status));
    line += ",\"records\":" + std::to_string(counts ? result.records : 0);
    line += ",\"skippedRecords\":" + std::to_string(counts ? result.skippedRecords : 0);
    line += ",\"skippedBytes\":" + std::to_string(counts ? result.skippedBytes : 0);
    if (result.error) {
        line += ",\"error\":" + JsonString(FileErrorText(*result.error));
    }
    line += "}\n";
    return line;
}
