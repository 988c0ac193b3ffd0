// The editor's audio choice: kept between runs, overridden for one run by
// the command line, changed with Options > Audio Output... and applied at
// once.
#pragma once

#include "app/MainWindow.h"
#include "audio/AudioChoice.h"

// The stored choice with whatever the command line gave in its place.
AudioChoice ChoiceForThisRun(const AudioChoice& commandLine);
// Sets the device of the choice; the window's creation starts it.
void ChooseAudioAtStart(const AudioChoice& choice);
// Starts the chosen device, if any: a choice of no sound shows no message.
void StartChosenAudio(WindowHandle window);
// Options > Audio Output...: 1 when the user confirmed a choice.
int32_t AudioOutputCommand(MainWindow& main);
