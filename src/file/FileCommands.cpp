// The File menu's commands: the dialogs, the file name fields and the title.
// Reading and writing are LoadPatch's and SavePatch's.
#include <cstring>

#include "dsp/MessageSink.h"
#include "file/PatchFile.h"
#include "patch/PatchArea.h"

namespace {

// One entry: the description, then the pattern.
constexpr char kPatchFilter[] = "Varnotek Files (*.PCH)\0*.pch\0";
constexpr char kPatchExtension[] = "pch";

bool ChooseFile(PatchArea& area, WindowHandle owner, FileDialogKind kind) {
  FileDialogState& state = area.dialogState;
  state = FileDialogState{};
  state.owner = owner;
  state.filter = kPatchFilter;
  state.file = area.filePath;
  state.fileSize = sizeof area.filePath;
  state.fileTitle = area.fileTitle;
  state.fileTitleSize = sizeof area.fileTitle;
  state.flags = kOfnNoChangeDir | (kind == FileDialogKind::Save ? kOfnOverwritePrompt : 0);
  state.defaultExtension = kPatchExtension;
  return ShowFileDialog(kind, state);
}

}  // namespace

FileBinding PatchArea::Binding() const {
  FileBinding binding;
  std::memcpy(binding.title, title, sizeof title);
  std::memcpy(binding.fileTitle, fileTitle, sizeof fileTitle);
  std::memcpy(binding.filePath, filePath, sizeof filePath);
  return binding;
}

void PatchArea::FileNew() {
  Clear();
  fileTitle[0] = '\0';
  filePath[0] = '\0';
  SetTitle(kNewPatchName);
  MarkUnchanged();
}

void PatchArea::FileOpen(WindowHandle owner) {
  const FileBinding before = Binding();
  if (ChooseFile(*this, owner, FileDialogKind::Open)) OpenChosenFile(owner, before);
}

int32_t PatchArea::OpenChosenFile(WindowHandle owner, const FileBinding& before) {
  SetTitle(fileTitle);
  LoadPatch(owner);
  switch (lastLoadResult) {
    case LoadResult::Loaded: MarkUnchanged(); return 1;
    case LoadResult::LoadError:
      // Saving the emptied patch over the broken file would lose what the
      // user may still mend by hand: Save asks for a name instead.
      fileTitle[0] = '\0';
      filePath[0] = '\0';
      MarkUnchanged();
      return 0;
    default:
      ShowMessage(owner, OpenFailureText(*this).c_str(), MessageIcon::Warning);
      std::memcpy(title, before.title, sizeof title);
      std::memcpy(fileTitle, before.fileTitle, sizeof fileTitle);
      std::memcpy(filePath, before.filePath, sizeof filePath);
      return 0;
  }
}

int32_t PatchArea::FileSave(WindowHandle owner) { return filePath[0] != '\0' ? SavePatch(owner) : FileSaveAs(owner); }

int32_t PatchArea::FileSaveAs(WindowHandle owner) {
  return ChooseFile(*this, owner, FileDialogKind::Save) ? SavePatch(owner) : 0;
}
