#include "cli/ResultOutput.h"

#include <cstdio>
#include <string>

#include "fileio/PathOps.h"
#include "texts/FileErrorText.h"
#include "texts/ResultRowText.h"
#include "texts/StatusText.h"

namespace {

// Length of the UTF-8 sequence starting at text[i], or 0 when it is not valid UTF-8: overlong
// forms, surrogates and code points above U+10FFFF are not, as a strict decoder rules.
std::size_t Utf8SequenceLength(std::string_view text, std::size_t i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    std::size_t length;
    unsigned char secondLow = 0x80;
    unsigned char secondHigh = 0xBF;
    if (byte < 0x80) {
        return 1;
    } else if (byte >= 0xC2 && byte <= 0xDF) {
        length = 2;
    } else if (byte >= 0xE0 && byte <= 0xEF) {
        length = 3;
        secondLow = byte == 0xE0 ? 0xA0 : 0x80;
        secondHigh = byte == 0xED ? 0x9F : 0xBF;
    } else if (byte >= 0xF0 && byte <= 0xF4) {
        length = 4;
        secondLow = byte == 0xF0 ? 0x90 : 0x80;
        secondHigh = byte == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    if (i + length > text.size()) {
        return 0;
    }
    const auto second = static_cast<unsigned char>(text[i + 1]);
    if (second < secondLow || second > secondHigh) {
        return 0;
    }
    for (std::size_t k = 2; k < length; ++k) {
        if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) {
            return 0;
        }
    }
    return length;
}

void AppendUnicodeEscape(std::string& out, unsigned codeUnit) {
    char escaped[8];
    std::snprintf(escaped, sizeof escaped, "\\u%04x", codeUnit);
    out.append(escaped);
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
        if (length == 0) {
            // A byte of no character, as a lone surrogate: Python's os.fsencode of the string
            // gives back the exact bytes of the path.
            AppendUnicodeEscape(out, 0xDC00u + byte);
        } else if (byte == '"' || byte == '\\') {
            out.push_back('\\');
            out.push_back(static_cast<char>(byte));
        } else if (byte < 0x20) {
            AppendUnicodeEscape(out, byte);
        } else {
            out.push_back(static_cast<char>(byte));
        }
        ++i;
    }
    out.push_back('"');
    return out;
}

std::string TableCell(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte == '\\' && PathSeparator != '\\') {
            out.append("\\\\");
        } else if (byte == '\t') {
            out.append("\\t");
        } else if (byte == '\n') {
            out.append("\\n");
        } else if (byte == '\r') {
            out.append("\\r");
        } else if (byte < 0x20 || byte == 0x7F) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
            out.append(escaped);
        } else {
            out.push_back(c);
        }
    }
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
    ResultRowCells cells = MakeResultRowCells(result);
    cells[SourceNameColumn] = TableCell(cells[SourceNameColumn]);
    cells[DestinationColumn] = TableCell(cells[DestinationColumn]);
    // A per-kind conversion has an output per kind: the row names them all.
    if (!result.pieces.empty() && !result.pieces.front().kind.empty()) {
        std::string& outputs = cells[DestinationColumn];
        outputs.clear();
        for (const OutputPiece& piece : result.pieces) {
            outputs += (outputs.empty() ? "" : " ") + piece.kind + ":" + TableCell(piece.path);
        }
    }
    return JoinedByTabs(cells);
}

std::string ResultJsonLine(const FileResult& result) {
    // The real counts also where the window leaves a cancelled file's cells empty: a script must
    // not take the lines of a stopped file's output for none. A failed file's stay 0, as its row
    // shows: a failed write leaves on disk fewer records than the chunks before it held.
    const bool counts = result.status != ResultStatus::Error;
    std::string line = "{\"source\":" + JsonString(result.sourcePath);
    // The last output made: a name chosen for an output whose creation failed names no file.
    line +=
        ",\"destination\":" + JsonString(result.pieces.empty() ? "" : result.pieces.back().path);
    line += ",\"pieces\":[";
    for (std::size_t i = 0; i < result.pieces.size(); ++i) {
        line += i ? "," : "";
        const OutputPiece& piece = result.pieces[i];
        if (piece.kind.empty()) {
            line += JsonString(piece.path);
        } else {
            line +=
                "{\"path\":" + JsonString(piece.path) + ",\"kind\":" + JsonString(piece.kind) + "}";
        }
    }
    line += "],\"status\":" + JsonString(StatusName(result.status));
    line += ",\"records\":" + std::to_string(counts ? result.records : 0);
    line += ",\"skippedRecords\":" + std::to_string(counts ? result.skippedRecords : 0);
    line += ",\"skippedBytes\":" + std::to_string(counts ? result.skippedBytes : 0);
    line += ",\"valuesCut\":" + std::to_string(counts ? result.valuesCut : 0);
    if (result.error) {
        line += ",\"error\":" + JsonString(FileErrorText(*result.error));
    }
    if (result.shrunk) {
        line += ",\"warning\":" + JsonString(WarningText(result));
    }
    line += "}\n";
    return line;
}

std::string WarningText(const FileResult& result) {
    if (!result.shrunk) {
        return {};
    }
    return result.sourcePath + ": the file became shorter while it was read (" +
           std::to_string(result.shrunk->lengthAtOpen) + " bytes when opened, " +
           std::to_string(result.shrunk->bytesRead) + " read): what followed is not converted";
}

std::string NotConvertedTableLine(const std::string& source) {
    ResultRowCells cells;
    cells[StatusColumn] = NotConvertedStatusText;
    cells[SourceNameColumn] = TableCell(FindFileName(source));
    return JoinedByTabs(cells);
}

std::string NotConvertedJsonLine(const std::string& source) {
    return "{\"source\":" + JsonString(source) +
           ",\"destination\":\"\",\"pieces\":[],\"status\":" + JsonString(NotConvertedStatusName) +
           ",\"records\":0,\"skippedRecords\":0,\"skippedBytes\":0,\"valuesCut\":0}\n";
}
