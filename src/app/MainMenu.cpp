#include "app/MainMenu.h"

#include "patch/CommandIds.h"

namespace {

using namespace ModuleTypeId;

constexpr MenuRow Popup(const char* caption, bool rightAligned = false) {
  return {MenuRowKind::Popup, caption, 0, false, rightAligned};
}
constexpr MenuRow Item(const char* caption, uint16_t id, bool greyed) {
  return {MenuRowKind::Item, caption, id, greyed, false};
}
constexpr MenuRow kSeparator = {MenuRowKind::Separator, nullptr, 0, false, false};
constexpr bool kGreyed = true;
constexpr bool kEnabled = false;

// The module items start greyed; the panel refresh enables them on a free
// cell. Every other greyed item stays greyed and has no operation.
constexpr MenuRow kRows[] = {
    Popup("&File"),
    Item("&New", kCommandNew, kEnabled),
    Item("&Open Patch", kCommandOpen, kEnabled),
    Item("&Insert Patch", kCommandInsertPatch, kGreyed),
    kSeparator,
    Item("&Save Patch", kCommandSave, kEnabled),
    Item("Save Patch &As", kCommandSaveAs, kEnabled),
    kSeparator,
    Item("E&xit program", kCommandExit, kEnabled),
    Popup("&Edit"),
    Item("Cu&t", kCommandCut, kGreyed),
    Item("&Copy", kCommandCopy, kGreyed),
    Item("&Paste", kCommandPaste, kGreyed),
    Item("De&lete", kCommandDelete, kEnabled),
    Popup("&Basic Modules"),
    Item("OSC - Multifunction Oscilator", ModuleCommand(kOSC), kGreyed),
    Item("VCF - Voltage Controlled Filter", ModuleCommand(kVCF), kGreyed),
    Item("FLT Variable filter", ModuleCommand(kFLT), kGreyed),
    Item("VCA - Voltage Controlled Amplifier", ModuleCommand(kVCA), kGreyed),
    Item("ADD - 4 input Adder", ModuleCommand(kADD), kGreyed),
    Item("MUL - Ring Modulator", ModuleCommand(kMUL), kGreyed),
    Popup("&Controller Modules"),
    Item("ENV - Envelope", ModuleCommand(kENV), kGreyed),
    Item("S/H - Sample+Hold Gate", ModuleCommand(kSampleHold), kGreyed),
    Item("GLI - Portamento", ModuleCommand(kGLI), kGreyed),
    Item("SWI - Analog Switch", ModuleCommand(kSWI), kGreyed),
    Item("SEQ - 16 stage Sequencer", ModuleCommand(kSEQ), kGreyed),
    Item("CNT - 5 stage counter", ModuleCommand(kCNT), kGreyed),
    Popup("&Audio Modules"),
    Item("CLP - Clipper", ModuleCommand(kCLP), kGreyed),
    Item("DLY - Delay Line", ModuleCommand(kDLY), kGreyed),
    Item("FLA - Flanger and Chorus", ModuleCommand(kFLA), kGreyed),
    Item("MIX - Mixer", ModuleCommand(kMIX), kGreyed),
    Item("OUT - Realtime audio Output", ModuleCommand(kOUT), kGreyed),
    Popup("&Special Modules"),
    Item("SID - 6581-Emulator", kCommandSidEmulator, kGreyed),
    Popup("&Options"),
    Item("Configure Midi", kCommandConfigureMidi, kGreyed),
    Popup("&Windows"),
    Item("Patch Area", kCommandPatchAreaWindow, kGreyed),
    Item("Output Monitor", kCommandOutputMonitor, kGreyed),
    Popup("&Help", true),
    Item("Contents", kCommandContents, kGreyed),
    kSeparator,
    Item("About Varnotek", kCommandAbout, kGreyed),
};

}  // namespace

const MenuResource kMainMenu = {kMainMenuResource, kRows, static_cast<int32_t>(sizeof kRows / sizeof kRows[0])};
