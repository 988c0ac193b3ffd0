// MIDI inputs on Windows' midiIn: every device is opened unless a list was
// chosen, and each device's callback posts the short messages it is given.
// A device another program holds, or none at all (Wine's usual case), is
// passed over without a word.
#include <windows.h>
// windows.h first: mmsystem.h needs its types.
#include <mmsystem.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "midi/LiveMidi.h"
#include "midi/MidiInputs.h"
#include "midi/win32/ShortMessage.h"

namespace {

// Runs on a thread of winmm's; it may call no midiIn function, take no lock
// and allocate nothing, so it only posts.
void CALLBACK ReceiveMidi(HMIDIIN, UINT notice, DWORD_PTR, DWORD_PTR packed, DWORD_PTR) {
  MidiMessage message;
  if (notice == MIM_DATA && MidiFromShortMessage(static_cast<uint32_t>(packed), message)) PostLiveMidi(message);
}

std::string DeviceName(UINT device) {
  MIDIINCAPSA caps{};
  if (midiInGetDevCapsA(device, &caps, sizeof caps) != MMSYSERR_NOERROR) return {};
  return caps.szPname;
}

// Only the thread that starts and stops the inputs (the UI's) touches this.
std::vector<HMIDIIN> opened;

}  // namespace

std::vector<std::string> MidiInputNames() {
  std::vector<std::string> names;
  // A device that gives no name cannot be chosen by one ("all" opens it).
  for (UINT device = 0; device < midiInGetNumDevs(); ++device)
    if (std::string name = DeviceName(device); !name.empty()) names.push_back(name);
  return names;
}

void StartMidiInputs(const MidiInputChoice& choice) {
  static const bool stopsAtExit = std::atexit(StopMidiInputs) == 0;
  (void)stopsAtExit;
  StopMidiInputs();
  for (UINT device = 0; device < midiInGetNumDevs(); ++device) {
    if (!choice.every && std::find(choice.names.begin(), choice.names.end(), DeviceName(device)) == choice.names.end())
      continue;
    HMIDIIN input = nullptr;
    if (midiInOpen(&input, device, reinterpret_cast<DWORD_PTR>(ReceiveMidi), 0, CALLBACK_FUNCTION) != MMSYSERR_NOERROR)
      continue;
    if (midiInStart(input) != MMSYSERR_NOERROR) {
      midiInClose(input);
      continue;
    }
    opened.push_back(input);
  }
}

void StopMidiInputs() {
  // Once midiInClose returns, winmm calls the callback no more.
  for (HMIDIIN input : opened) {
    midiInStop(input);
    midiInReset(input);
    midiInClose(input);
  }
  opened.clear();
}
