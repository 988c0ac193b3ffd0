// Help > Contents and Help > About: the keys, the mouse and every module
// kind in a window of its own, and the program's name, build and address.
#pragma once

#include <string>

#include "platform/Window.h"

inline constexpr char kHelpWindowClass[] = "Varnotek Help";

// The whole help text; a kind's part comes from its catalogue row.
std::string HelpText();
// Opens the help window, or brings it to the front when it is open.
void OpenHelpWindow(WindowHandle owner);
void ShowAboutBox(WindowHandle owner);
