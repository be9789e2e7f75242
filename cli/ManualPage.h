#pragma once

#include <string>
#include <string_view>

// tavik-convert(1) in man(7) roff, rendered from the command reference: NAME, SYNOPSIS,
// DESCRIPTION, OPTIONS, EXIT STATUS, EXAMPLES, FILES. The version goes into the page's footer.
std::string ManualPage(std::string_view version);
