// The question asked before a command throws the open patch away.
#pragma once

class MainWindow;

// When the patch is changed, asks "Save changes to NAME?" in a box owned by
// the main window: Yes saves (File > Save, so Save As for a new patch), No
// discards, Cancel keeps the patch. True when the command may go on: the
// patch was unchanged, was saved, or the user let it go.
bool MayDiscardPatch(MainWindow& main);
