#pragma once

#include <string>

// The Windows form of the dialog tables and texts of res/: a resource script (UTF-8, for windres),
// the application manifest and the icon, made from the same tables the Qt window builds its
// dialogs from, so a text or a size changes in one place.

// The whole script. iconFile and manifestFile are the names the script refers to.
std::string ResourceScript(const std::string& iconFile, const std::string& manifestFile);

// Asks for common controls 6, the invoker's level, and per-monitor scaling by the system.
std::string ApplicationManifest();

// The icon file: 16, 24, 32 and 48 pixels, 32-bit with alpha.
std::string IconFile();
