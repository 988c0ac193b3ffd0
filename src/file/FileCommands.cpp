// The File menu's commands: the dialogs, the file name fields and the title.
// Reading and writing are LoadPatch's and SavePatch's.
#include <cstring>
#include <string>

#include "dsp/MessageSink.h"
#include "file/PatchFile.h"
#include "patch/PatchArea.h"

namespace {

// One entry: the description, then the pattern.
constexpr char kPatchFilter[] = "Varnotek Files (*.PCH)\0*.pch\0";
constexpr char kPatchExtension[] = "pch";

// Into the given name fields; the patch's own by default.
bool ChooseFile(PatchArea& area, WindowHandle owner, FileDialogKind kind, char* path, char* title) {
  // The dialog state lives in the area and is reset on every call, so no field left by an earlier
  // Open or Save dialog carries over.
  FileDialogState& state = area.dialogState;
  state = FileDialogState{};
  state.owner = owner;
  state.filter = kPatchFilter;
  state.file = path;
  state.fileSize = kFilePathSize;
  state.fileTitle = title;
  state.fileTitleSize = kFileTitleSize;
  // Only Save asks before overwriting; both kinds keep the working folder where it was.
  state.flags = kOfnNoChangeDir | (kind == FileDialogKind::Save ? kOfnOverwritePrompt : 0);
  state.defaultExtension = kPatchExtension;
  return ShowFileDialog(kind, state);
}
// With the patch's own fields, a confirmed dialog has already replaced filePath and fileTitle
// before anything is read or written.
bool ChooseFile(PatchArea& area, WindowHandle owner, FileDialogKind kind) {
  return ChooseFile(area, owner, kind, area.filePath, area.fileTitle);
}

void ReportLeftOut(WindowHandle owner, const PieceOutcome& outcome) {
  if (outcome.leftOut == 0) return;
  // With 3 modules placed and 2 left out, this reads "left out 2 of 5 modules".
  const std::string text = "Insert Patch left out " + std::to_string(outcome.leftOut) + " of " +
                           std::to_string(outcome.placed + outcome.leftOut) +
                           " modules: they found no free place on the grid or no free buffer.";
  ShowMessage(owner, text.c_str(), MessageIcon::Warning);
}

}  // namespace

// The three name arrays are copied whole, so that OpenChosenFile can put them back after an open
// that failed.
FileBinding PatchArea::Binding() const {
  FileBinding binding;
  std::memcpy(binding.title, title, sizeof title);
  std::memcpy(binding.fileTitle, fileTitle, sizeof fileTitle);
  std::memcpy(binding.filePath, filePath, sizeof filePath);
  return binding;
}

// The emptied patch is marked unchanged, so it counts as changed only after an edit.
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

// LoadPatch leaves its outcome in lastLoadResult, and the switch acts on that; only Loaded returns
// 1.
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
    // These are the results that leave the patch untouched; restoring the old names keeps Save
    // writing to the file that is really open.
    default:
      ShowMessage(owner, OpenFailureText(*this).c_str(), MessageIcon::Warning);
      std::memcpy(title, before.title, sizeof title);
      std::memcpy(fileTitle, before.fileTitle, sizeof fileTitle);
      std::memcpy(filePath, before.filePath, sizeof filePath);
      return 0;
  }
}

int32_t PatchArea::FileInsert(WindowHandle owner) {
  // Local name fields: inserting a file must not bind the patch to that file's name.
  char path[kFilePathSize] = "";
  char name[kFileTitleSize] = "";
  if (!ChooseFile(*this, owner, FileDialogKind::Open, path, name)) return 0;
  const FileText read = ReadPatchFile(path, sizeof path);
  PatchSnapshot piece;
  LoadResult result = read.result;
  if (result == LoadResult::Loaded) result = ReadPatchPiece(read.text.data(), read.text.size(), owner, piece);
  // ReadPatchPiece has already shown the load error and emptied the piece.
  if (result == LoadResult::LoadError) return 0;  // its message is shown
  if (result != LoadResult::Loaded) {
    ShowMessage(owner, OpenFailureText(path, sizeof path, result, read.error).c_str(), MessageIcon::Warning);
    return 0;
  }
  // The piece lands at the cursor; the result is 1 only if at least one module was placed.
  const PieceOutcome outcome = PlacePiece(piece, cursorX, cursorY, false);
  ReportLeftOut(owner, outcome);
  return outcome.placed > 0 ? 1 : 0;
}

// A patch without a path, new or cleared by a load error, is saved through Save As.
int32_t PatchArea::FileSave(WindowHandle owner) { return filePath[0] != '\0' ? SavePatch(owner) : FileSaveAs(owner); }

int32_t PatchArea::FileSaveAs(WindowHandle owner) {
  return ChooseFile(*this, owner, FileDialogKind::Save) ? SavePatch(owner) : 0;
}
