#pragma once

#include <cstddef>

// Memory for the row tables, mapped from the system: zeroed when mapped, and grown in place where
// the system can. Each returns null when the system has no memory to give.
void* MapRowMemory(std::size_t bytes);
void* GrowRowMemory(void* data, std::size_t mapped, std::size_t bytes);
void UnmapRowMemory(void* data, std::size_t mapped);
