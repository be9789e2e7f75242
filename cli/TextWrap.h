#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Appends text to out, broken between words into lines of at most width bytes. The first line
// goes on after whatever out's last line already holds (after a space unless it ends in one); the
// following lines start with indent spaces. A word longer than a line stays whole. Ends with a
// newline.
void AppendWrapped(std::string& out, std::string_view text, std::size_t indent, std::size_t width);
