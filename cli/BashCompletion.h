#pragma once

#include <string>

// The bash completion script of tavik-convert, rendered from the command reference: option names
// after "-", each option's values (its words, folders or files), input files otherwise. It uses
// the helpers of the bash-completion package (_init_completion, _filedir).
std::string BashCompletion();
