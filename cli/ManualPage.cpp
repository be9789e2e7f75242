/*
 * Builds the manual page as one string, section by section, from the tables of the command
 * reference. Their text passes through Escape, directly or by way of Bold, Italic and Argument,
 * which put font changes around text already escaped; escaping their result again would print the
 * font codes as text. Requests such as .TP and .PP work only at the start of a line, so whatever
 * precedes one has to end in a newline.
 */
#include "cli/ManualPage.h"

#include <cctype>

#include "cli/CommandReference.h"

namespace {

// Plain text as roff: backslashes escaped, a line that would start with a control character
// protected, and a hyphen that begins a word (an option, a negative number) written as a minus
// sign so that it renders as the ASCII character a reader can copy into a shell.
// Commands and names (EscapeCode) have every hyphen written as a minus sign.
std::string Escape(std::string_view text, bool everyHyphen = false) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\\') {
            out += "\\e";
        } else if (c == '-' && (everyHyphen || i == 0 || text[i - 1] == ' ' || text[i - 1] == '-' ||
                                text[i - 1] == '(' || text[i - 1] == '[')) {
            // The test for a preceding '-' turns both hyphens of "--json" into minus signs, while
            // the one in "per-kind" stays a plain hyphen.
            out += "\\-";
        } else {
            // roff would read a line starting with one of these as a request instead of text; \&
            // has no width and takes the first position from it.
            if ((c == '.' || c == '\'') && (out.empty() || out.back() == '\n')) {
                out += "\\&";
            }
            out += c;
        }
    }
    return out;
}

std::string EscapeCode(std::string_view text) {
    return Escape(text, true);
}

std::string Bold(std::string_view text) {
    return "\\fB" + EscapeCode(text) + "\\fR";
}

std::string Italic(std::string_view text) {
    return "\\fI" + Escape(text) + "\\fR";
}

// Literal choices ("vantrel|csv") in bold, a placeholder ("DIR") in italics.
std::string Argument(std::string_view argument) {
    if (argument.find('|') == std::string_view::npos) {
        return Italic(argument);
    }
    std::string out;
    std::size_t start = 0;
    // For "vantrel|csv" the loop finds the bar at 7, adds a bold vantrel and a plain bar, and
    // leaves start at 8 for the final csv.
    for (std::size_t bar; (bar = argument.find('|', start)) != std::string_view::npos;
         start = bar + 1) {
        out += Bold(argument.substr(start, bar - start)) + "|";
    }
    return out + Bold(argument.substr(start));
}

std::string Uppercase(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        // toupper is undefined for negative values, which a plain char may hold.
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return out;
}

}  // namespace

std::string ManualPage(std::string_view version) {
    std::string page = ".TH " + EscapeCode(Uppercase(ProgramName)) + " 1 \"\" \"TavikConverter " +
                       std::string(version) + "\" \"User Commands\"\n";
    page += ".SH NAME\n" + EscapeCode(ProgramName) + " \\- " + Escape(ProgramSummary) + "\n";

    page += ".SH SYNOPSIS\n.B " + EscapeCode(ProgramName) + "\n";
    std::string uses;        // the uses of their own, a line each
    std::string flagsAlone;  // --help | --version
    for (const auto& option : Options()) {
        const std::string_view name = option.shortName.empty() ? option.longName : option.shortName;
        const std::string argument = option.argument.empty() ? "" : " " + Argument(option.argument);
        if (!option.alone) {
            // One item per source line; roff fills them into running lines.
            page += "[" + Bold(name) + argument + "]\n";
        } else if (argument.empty() && option.operands.empty()) {
            flagsAlone += (flagsAlone.empty() ? "" : " | ") +
                          Bold(option.longName.empty() ? option.shortName : option.longName);
        } else {
            uses += ".br\n.B " + EscapeCode(ProgramName) + "\n" +
                    Bold(option.longName.empty() ? option.shortName : option.longName) + argument +
                    (option.operands.empty() ? "" : " " + Italic(option.operands)) + "\n";
        }
    }
    // The other uses are collected apart because their rows may stand anywhere in the table, yet
    // the conversion's synopsis has to end with FILE... before they begin.
    page += Italic("FILE") + "...\n" + uses;
    if (!flagsAlone.empty()) {
        page += ".br\n.B " + EscapeCode(ProgramName) + "\n" + flagsAlone + "\n";
    }

    page += ".SH DESCRIPTION\n";
    bool first = true;
    for (const auto paragraph : DescriptionParagraphs()) {
        page += (first ? "" : ".PP\n") + Escape(paragraph) + "\n";
        first = false;
    }

    page += ".SH OPTIONS\n";
    for (const auto& option : Options()) {
        page += ".TP\n";
        std::string names;
        for (const auto name : {option.shortName, option.longName}) {
            if (!name.empty()) {
                names += (names.empty() ? "" : ", ") + Bold(name);
            }
        }
        // .TP takes the next source line as its tag, so names and argument share one line, and the
        // newline after them starts the indented paragraph.
        page += names;
        if (!option.argument.empty()) {
            page += " " + Argument(option.argument);
        }
        page += "\n" + Escape(option.manual) + "\n";
    }

    page += ".SH \"EXIT STATUS\"\n";
    for (const auto& status : ExitStatuses()) {
        page += ".TP\n.B " + std::to_string(status.code) + "\n" + Escape(status.meaning) + "\n";
    }
    // .PP ends the indentation of the last .TP, so the note stands at the margin and not under the
    // last status.
    page += ".PP\n" + Escape(InterruptNote) + "\n";

    page += ".SH EXAMPLES\n";
    first = true;
    for (const auto& example : Examples()) {
        // .nf keeps the command's own line breaks; .fi and .RE restore filling and the margin for
        // the next example.
        page += (first ? "" : ".PP\n") + Escape(example.explanation) + "\n.PP\n.RS 4\n.nf\n" +
                EscapeCode(example.command) + "\n.fi\n.RE\n";
        first = false;
    }

    page += ".SH FILES\n";
    for (const auto& file : Files()) {
        page += ".TP\n" + Italic(file.name) + "\n" + Escape(file.meaning) + "\n";
    }
    page += ".SH \"SEE ALSO\"\n.BR TavikConverter (1)\n";
    return page;
}
