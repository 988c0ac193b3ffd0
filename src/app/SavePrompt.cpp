/*
 * Asks before an open patch is thrown away and tells the caller whether to go on; Yes turns into a
 * save through FileSave.
 */
#include "app/SavePrompt.h"

#include <string>

#include "app/MainWindow.h"

namespace {

constexpr char kPromptCaption[] = "Varnotek";

}  // namespace

bool MayDiscardPatch(MainWindow& main) {
  PatchArea& area = *main.area;
  if (!area.IsChanged()) return true;
  // An empty file title falls back to kNewPatchName.
  const std::string name = area.fileTitle[0] != '\0' ? area.fileTitle : kNewPatchName;
  const std::string question = "Save changes to " + name + "?";
  switch (ShowMessageBox(main.window, question.c_str(), kPromptCaption, kMbYesNoCancel | kMbIconWarning)) {
    // Only a FileSave result of 1 counts as saved. Any other result keeps the patch.
    case kIdYes: return area.FileSave(main.window) == 1;
    case kIdNo: return true;
    // Cancel, and any other box result, keeps the patch.
    default: return false;
  }
}
