#include "cli/ResultOutput.h"

#include <cstdio>
#include <string>

#include "fileio/PathOps.h"
#include "texts/FileErrorText.h"
#include "texts/ResultRowText.h"
#include "texts/StatusText.h"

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
    // The real counts also where the window leaves a cancelled file's cells empty: a script must
    // not take the lines of a stopped file's output for none. A failed file's stay 0, as its row
    // shows: a failed write leaves on disk fewer records than the chunks before it held.
    const bool counts = result.status != ResultStatus::Error;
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

std::string NotConvertedTableLine(const std::string& source) {
    ResultRowCells cells;
    cells[StatusColumn] = NotConvertedStatusText;
    cells[SourceNameColumn] = FindFileName(source);
    return JoinedByTabs(cells);
}

std::string NotConvertedJsonLine(const std::string& source) {
    return "{\"source\":" + JsonString(source) +
           ",\"destination\":\"\",\"pieces\":[],\"status\":" + JsonString(NotConvertedStatusName) +
           ",\"records\":0,\"skippedRecords\":0,\"skippedBytes\":0}\n";
}
