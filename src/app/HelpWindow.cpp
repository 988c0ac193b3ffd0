/*
 * Builds the help text from a fixed summary of keys and mouse actions, followed by one section for
 * each module kind taken from its catalogue row, and shows it in a single text view in an owned
 * window; it also shows the about box. HelpText calls AppendKind for each kind, and AppendKind
 * uses Listed for each group of labels. A single static HelpWindow holds the window handle: Open
 * creates the window once, later calls only focus it, and WindowProc clears the handle on destroy
 * so that the next Open builds a fresh window.
 */
#include "app/HelpWindow.h"

#include "patch/ModuleCatalogue.h"
#include "patch/PatchArea.h"

namespace {

constexpr char kKeysAndMouse[] =
    "Keys\n"
    "  Arrow keys            move the cursor over the grid\n"
    "  1 .. 5                take output 1 .. 5 of the selected module as a wire source\n"
    "  6 .. 9, 0             wire input 1 .. 5 of the selected module to that source\n"
    "  Del                   delete the selected module\n"
    "  Ctrl+Z                undo\n"
    "  Ctrl+Shift+Z, Ctrl+Y  redo\n"
    "  Ctrl+X, Ctrl+C        cut, copy the selected module\n"
    "  Ctrl+V                paste it at the cursor\n"
    "  Ctrl+N, Ctrl+O        new patch, open a patch\n"
    "  Ctrl+S, Ctrl+Shift+S  save, save as\n"
    "  F1                    this help\n"
    "\n"
    "Mouse\n"
    "  Left click            select the module there, or the free cell\n"
    "  Right click           move the selected module there\n"
    "  Module buttons        put that kind at the cursor; \"xxx\" deletes\n"
    "  Output, Input, X      take a wire's source, wire an input to it, unwire an input\n"
    "  Mode selector         the waveform and range of an OSC, the mode of a FLT\n"
    "  Edit / Show           the steps of a SEQ, the pattern of a DRM\n"
    "  Controller bars       the selected module's controllers; the value is shown beside each\n";

// The unit a controller's tip shows its value in, if any.
const char* UnitName(ControllerUnit unit) {
  // None gives no unit, Pitch gives Hz and the three time units give ms; any other unit value
  // falls through to dB.
  switch (unit) {
    case ControllerUnit::None: return nullptr;
    case ControllerUnit::Pitch: return "Hz";
    case ControllerUnit::EnvelopeTime:
    case ControllerUnit::GlideTime:
    case ControllerUnit::DelayTime: return "ms";
    default: return "dB";
  }
}

// "Frequency (Hz), DEPTH (dB), PW" for one group of a kind's labels.
std::string Listed(ModuleType type, int32_t first, int32_t count) {
  std::string list;
  // Label indices run controllers first, then inputs, then outputs, and the callers pick a group
  // through first and count. Empty or null labels are skipped, so a comma only ever separates
  // shown labels. For example, "Frequency" with a Pitch unit followed by "PW" with None gives
  // "Frequency (Hz), PW".
  for (int32_t k = first; k < first + count; ++k) {
    const char* label = ModuleLabel(type, k);
    if (label == nullptr || label[0] == '\0') continue;
    list += (list.empty() ? "" : ", ") + std::string(label);
    // Only controller indices have a unit, because units is indexed by controller; inputs and
    // outputs never get one.
    const char* unit = k < kControllerCount ? UnitName(kModuleKinds[type].units[k]) : nullptr;
    if (unit != nullptr) list += std::string(" (") + unit + ")";
  }
  return list;
}

void AppendKind(std::string& text, ModuleType type) {
  const ModuleKind& kind = kModuleKinds[type];
  // The caption is used when the row has one, otherwise the kind's name.
  text += std::string("\n") + (kind.caption != nullptr ? kind.caption : kind.name) + "\n  " + kind.help + "\n";
  const int32_t shift = kind.valueShift;
  const std::string controllers = Listed(type, 0, kControllerCount);
  // The range shown is the full 16-bit controller range shifted by the kind's valueShift; a shift
  // of 4 gives "-2048 .. 2047". The controller line is left out when none of the kind's
  // controllers has a label.
  if (!controllers.empty())
    text += "  Controllers (" + std::to_string(-32768 >> shift) + " .. " + std::to_string(32767 >> shift) +
            "; a unit where the tip shows one): " + controllers + "\n";
  const std::string inputs = Listed(type, kControllerCount, kInputCount);
  if (!inputs.empty()) text += "  Inputs: " + inputs + "\n";
  const std::string outputs = Listed(type, kControllerCount + kInputCount, kOutputCount);
  if (!outputs.empty()) text += "  Outputs: " + outputs + "\n";
}

class HelpWindow final : public WindowObject {
 public:
  int32_t WindowProc(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam) override {
    // Clearing the handle here is what lets Open create a new window after the user closes this
    // one, instead of focusing a handle that is gone.
    if (message == kWmDestroy) window_ = nullptr;
    return DefaultWindowProc(window, message, wParam, lParam);
  }

  void Open(WindowHandle owner) {
    // A second Open while the window exists brings that window forward instead of creating
    // another.
    if (window_ != nullptr) {
      FocusWindow(window_);
      return;
    }
    window_ = CreateOwnedWindow(kHelpWindowClass, "Varnotek Help", owner, 96, 48, 700, 520, false);
    // If creation fails, window_ stays null, so the next Open tries again.
    if (window_ == nullptr) return;
    SetWindowObject(window_, this);
    const std::string text = HelpText();
    CreateChildControl(window_, ControlKind::TextView, 0, 0, 684, 484, text.c_str(), 0);
    ShowTopLevelWindow(window_);
  }

 private:
  WindowHandle window_ = nullptr;
};

}  // namespace

std::string HelpText() {
  std::string text = std::string(kKeysAndMouse) + "\nModules\n";
  // Type 0 is never listed, and kinds whose help is null are left out.
  for (ModuleType type = 1; type < kModuleTypeCount; ++type)
    if (kModuleKinds[type].help != nullptr) AppendKind(text, type);
  return text;
}

void OpenHelpWindow(WindowHandle owner) {
  // One instance lives for the whole process, so window_ carries over from one call to the next.
  static HelpWindow help;
  help.Open(owner);
}

void ShowAboutBox(WindowHandle owner) {
#if defined(__clang__)
  // Clang is tested first because Clang also defines __GNUC__.
  const std::string compiler = "Clang " __clang_version__;
#elif defined(__GNUC__)
  const std::string compiler = "GCC " __VERSION__;
#else
  const std::string compiler = "an unknown compiler";
#endif
  const std::string text = std::string("Varnotek ") + kProgramVersion +
                           ", a real-time modular software synthesizer.\n\n"
                           "Licence: none has been published yet; all rights are reserved.\n"
                           "Built with " +
                           compiler + " for " + WindowSystemName() + ".\n\nwww.varnotek.org";
  ShowMessageBox(owner, text.c_str(), "About Varnotek", kMbOk);
}
