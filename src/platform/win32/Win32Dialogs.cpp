// Win32 adapter: message boxes and the common file dialogs. A chosen name
// too long for the record's buffer is reported in a box, as on Qt.
// clang-format off
#include "platform/win32/Win32WindowTypes.h"
#include <cderr.h>
#include <commdlg.h>
#include <cstring>
#include <string>
// clang-format on

int32_t ShowMessageBox(WindowHandle owner, const char* text, const char* caption, uint32_t style) {
  return MessageBoxA(AsHwnd(owner), text, caption, style);
}

// The record the shell filled, handed over field by field; the dialog
// writes the chosen path and name into the shell's own buffers.
bool RunWin32FileDialog(FileDialogKind kind, FileDialogState& state) {
  OPENFILENAMEA dialog{};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = AsHwnd(state.owner);
  dialog.lpstrFilter = state.filter;
  dialog.lpstrCustomFilter = state.customFilter;
  dialog.nMaxCustFilter = state.customFilterSize;
  dialog.nFilterIndex = state.filterIndex;
  dialog.lpstrFile = state.file;
  dialog.nMaxFile = state.fileSize;
  dialog.lpstrFileTitle = state.fileTitle;
  dialog.nMaxFileTitle = state.fileTitleSize;
  dialog.lpstrInitialDir = state.initialFolder;
  dialog.lpstrTitle = state.dialogTitle;
  dialog.Flags = state.flags;
  dialog.lpstrDefExt = state.defaultExtension;
  // The dialog writes the size it needed over the name it was given when
  // the name does not fit; the shell expects its buffer as it was.
  const std::string proposed(state.file, strnlen(state.file, state.fileSize));
  const BOOL chosen = kind == FileDialogKind::Open ? GetOpenFileNameA(&dialog) : GetSaveFileNameA(&dialog);
  if (chosen == FALSE && CommDlgExtendedError() == FNERR_BUFFERTOOSMALL) {
    proposed.copy(state.file, proposed.size());
    state.file[proposed.size()] = '\0';
    // A name longer than the record holds is no cancel: the user is told.
    MessageBoxA(dialog.hwndOwner, "The file name is too long.", nullptr, MB_ICONWARNING);
  }
  return chosen != FALSE;
}
