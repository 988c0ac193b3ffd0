// Win32 adapter: settings. The one setting the program keeps is the audio
// choice, and the Windows program has none to make (it plays waveOut's
// default device), so nothing is kept.
#include "platform/Window.h"

std::string ReadSetting(const char*) { return {}; }
void WriteSetting(const char*, const std::string&) {}
