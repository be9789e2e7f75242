#pragma once

#include <windows.h>

// The window messages of a run.

// Posted to the CSV page when the job has set or cleared the converting flag: the page applies
// its enable rule.
inline constexpr UINT WM_CONVERSION_STATE = WM_USER + 10;

// Sent by the worker to the main window: lParam points at a std::function<void()> that the
// window thread runs while the worker waits.
inline constexpr UINT WM_RUN_CALL = WM_APP + 1;

// Posted by the worker as its last act: the window joins it.
inline constexpr UINT WM_WORKER_ENDED = WM_APP + 2;
