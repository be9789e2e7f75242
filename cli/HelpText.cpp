/*
 * Renders the help text in passes over the option table. The first sorts the options into usage
 * lines, the next measures the labels, and the last prints each label with its help beside or
 * below it. The order matters, because the help column has to be known before the first entry is
 * written. The exit statuses and their note follow.
 */
#include "cli/HelpText.h"

#include <algorithm>
#include <vector>

#include "cli/CommandReference.h"
#include "cli/TextWrap.h"

namespace {

// Options whose label is longer than this start their help on the next line.
constexpr std::size_t MaxLabelColumn = 22;

std::string Label(const OptionSpec& option) {
    std::string label(option.shortName);
    if (!option.longName.empty()) {
        label += label.empty() ? "" : ", ";
        label += option.longName;
    }
    if (!option.argument.empty()) {
        label += ' ';
        label += option.argument;
    }
    return label;
}

// Prefers the short name, the reverse of the choice HelpText makes for options that stand alone,
// and brackets the item as optional: "[-f vantrel|csv]".
std::string UsageItem(const OptionSpec& option) {
    std::string item = "[";
    item += option.shortName.empty() ? option.longName : option.shortName;
    if (!option.argument.empty()) {
        item += ' ';
        item += option.argument;
    }
    return item + "]";
}

}  // namespace

std::string HelpText() {
    constexpr std::string_view UsageHead = "Usage: ";
    // 7 + 13 + 1 = 21: the column of the first word after the program's name.
    const std::size_t usageIndent = UsageHead.size() + ProgramName.size() + 1;
    std::string items;
    std::vector<std::string> uses;  // one usage line each
    std::string flagsAlone;         // "--help | --version", one line together
    for (const auto& option : Options()) {
        const std::string_view name = option.longName.empty() ? option.shortName : option.longName;
        if (!option.alone) {
            items += UsageItem(option) + ' ';
        } else if (option.argument.empty() && option.operands.empty()) {
            flagsAlone += (flagsAlone.empty() ? "" : " | ") + std::string(name);
        } else {
            uses.push_back(std::string(name) + ' ' + std::string(option.argument) + ' ' +
                           std::string(option.operands));
        }
    }
    // Put in front only now, since items is complete only after the loop; each item ends in a
    // space, so FILE... can follow directly.
    uses.insert(uses.begin(), items + "FILE...");
    if (!flagsAlone.empty()) {
        uses.push_back(flagsAlone);
    }
    std::string text;
    for (const auto& use : uses) {
        if (text.empty()) {
            text += UsageHead;
        } else {
            text.append(UsageHead.size(), ' ');
        }
        text += ProgramName;
        text += ' ';
        AppendWrapped(text, use, usageIndent, HelpTextWidth);
    }
    AppendWrapped(text, DescriptionParagraphs().front(), 0, HelpTextWidth);
    text += '\n';

    std::size_t labelColumn = 0;
    for (const auto& option : Options()) {
        // A label over the cap counts as 22, so one long label cannot push the help column past 2
        // + 22 + 2 = 26.
        labelColumn = std::max(labelColumn, std::min(Label(option).size(), MaxLabelColumn));
    }
    const std::size_t helpColumn = 2 + labelColumn + 2;
    for (const auto& option : Options()) {
        const std::string label = Label(option);
        text += "  " + label;
        if (label.size() > labelColumn) {
            text += '\n';
            text.append(helpColumn, ' ');
        } else {
            text.append(helpColumn - 2 - label.size(), ' ');
        }
        AppendWrapped(text, option.help, helpColumn, HelpTextWidth);
    }

    text += "\nExit status:\n";
    for (const auto& status : ExitStatuses()) {
        text += "  " + std::to_string(status.code);
        // Brings the meaning to column 7 whatever the number of digits: 2 + 1 + 4, 2 + 2 + 3 or 2
        // + 3 + 2.
        text.append(status.code < 10 ? 4 : status.code < 100 ? 3 : 2, ' ');
        AppendWrapped(text, status.meaning, 7, HelpTextWidth);
    }
    AppendWrapped(text, InterruptNote, 0, HelpTextWidth);
    return text;
}
