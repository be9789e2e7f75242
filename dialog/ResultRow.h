#pragma once

#include <string>
#include <string_view>

#include "texts/ResultRowText.h"

// A results row as the window shows it while and after a file converts. The finished row's
// cells are MakeResultRowCells (texts/); counts stay empty here.

// The row a file (or a further piece of it) starts with: "converting", the source's file name,
// the destination.
ResultRowCells StartedRowCells(std::string_view source, std::string_view destination);

// Both paths of a row, one per line, as the tooltip of its path cells.
std::string PathTooltip(std::string_view source, std::string_view destination);
