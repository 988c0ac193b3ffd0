// Windows > Output Monitor: the sound being played, as a scope of both
// channels, peak and RMS meters with clip marks, and a spectrum, redrawn
// about 30 times a second while the window is open.
#pragma once

#include "platform/Window.h"

inline constexpr char kOutputMonitorClass[] = "Varnotek Output Monitor";
inline constexpr char kOutputMonitorTitle[] = "Output Monitor";

// Opens the monitor, or brings it to the front when it is open.
void OpenOutputMonitor(WindowHandle owner);
