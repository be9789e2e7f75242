/*
 * Builds the completion script as one string while walking the option table once. Each option that
 * takes a value becomes an arm of a shell case on the previous word, and the names of all options
 * are collected for the list offered after a dash. The order of the emitted parts matters: words
 * after -- are settled first, then option values, then option names, and input files come last.
 */
#include "cli/BashCompletion.h"

#include "cli/CommandReference.h"

namespace {

// Joins the names with |, which separates patterns in a bash case: -h and --help give -h|--help, a
// lone -f stays -f.
std::string Names(const OptionSpec& option) {
    std::string names(option.shortName);
    if (!option.longName.empty()) {
        names += (names.empty() ? "" : "|");
        names += option.longName;
    }
    return names;
}

// Dashes become underscores: tavik-convert gives _tavik_convert.
std::string FunctionName() {
    std::string name = "_";
    for (const char c : ProgramName) {
        name += c == '-' ? '_' : c;
    }
    return name;
}

}  // namespace

std::string BashCompletion() {
    const std::string function = FunctionName();
    std::string script = "# bash completion for " + std::string(ProgramName) +
                         "                -*- shell-script -*-\n"
                         "# Rendered from the program's option table at build time.\n\n" +
                         function +
                         "()\n"
                         "{\n"
                         "    local cur prev words cword\n"
                         "    _init_completion || return\n\n"
                         "    local i\n"
                         "    for ((i = 1; i < cword; i++)); do\n"
                         "        if [[ ${words[i]} == -- ]]; then\n"
                         "            _filedir\n"
                         "            return\n"
                         "        fi\n"
                         "    done\n\n"
                         "    case $prev in\n";
    std::string allNames;
    for (const auto& option : Options()) {
        for (const auto name : {option.shortName, option.longName}) {
            if (!name.empty()) {
                allNames += (allNames.empty() ? "" : " ") + std::string(name);
            }
        }
        // Comes after the names are collected, so an option without a value is still offered
        // although it gets no case arm.
        if (option.argument.empty()) {
            continue;
        }
        script += "        " + Names(option) + ")\n";
        switch (option.completion) {
            // The words land inside single quotes in the script, so a table entry must not contain
            // one.
            case ValueCompletion::Words:
                script += "            COMPREPLY=($(compgen -W '" + std::string(option.words) +
                          "' -- \"$cur\"))\n";
                break;
            case ValueCompletion::Folder:
                script += "            _filedir -d\n";
                break;
            case ValueCompletion::File:
                script += "            _filedir '" + std::string(option.words) + "'\n";
                break;
            // Nothing is offered, yet the arm's return still keeps input files from being
            // suggested as the value.
            case ValueCompletion::None:
                break;
        }
        script += "            return\n            ;;\n";
    }
    script +=
        "    esac\n\n"
        "    if [[ $cur == -* ]]; then\n"
        "        COMPREPLY=($(compgen -W '" +
        allNames +
        "' -- \"$cur\"))\n"
        "        return\n"
        "    fi\n"
        "    _filedir\n"
        "} &&\n"
        "    complete -F " +
        function + " " + std::string(ProgramName) + "\n\n# ex: filetype=sh\n";
    return script;
}
