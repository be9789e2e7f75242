#include "cli/HelpText.h"

#include <algorithm>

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
    std::string text = "Usage: ";
    text += ProgramName;
    text += ' ';
    std::string items;
    std::string alone;
    for (const auto& option : Options()) {
        if (option.alone) {
            alone += alone.empty() ? "" : " | ";
            alone += option.longName.empty() ? option.shortName : option.longName;
        } else {
            items += UsageItem(option) + ' ';
        }
    }
    const std::size_t usageIndent = text.size();
    AppendWrapped(text, items + "FILE...", usageIndent, HelpTextWidth);
    text.append(usageIndent - ProgramName.size() - 1, ' ');
    text += ProgramName;
    text += ' ';
    AppendWrapped(text, alone, usageIndent, HelpTextWidth);
    AppendWrapped(text, DescriptionParagraphs().front(), 0, HelpTextWidth);
    text += '\n';

    std::size_t labelColumn = 0;
    for (const auto& option : Options()) {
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
        text.append(status.code < 10 ? 4 : status.code < 100 ? 3 : 2, ' ');
        AppendWrapped(text, status.meaning, 7, HelpTextWidth);
    }
    AppendWrapped(text, InterruptNote, 0, HelpTextWidth);
    return text;
}
