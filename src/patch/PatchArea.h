// PatchArea: the one patch of the program, a grid of 40 x 24 cells on which
// modules of 3 x 3 cells stand. It owns every BlockModule, keeps the cursor
// and the chosen wire source, and offers the editing operations of the UI.
// Operations return 1 for success and 0 for a refusal, which changes nothing.
#pragma once

#include <cstdint>
#include <string>

#include "patch/BlockModule.h"
#include "patch/ModuleCatalogue.h"
#include "patch/PatchSnapshot.h"

inline constexpr int32_t kGridColumns = 40;
inline constexpr int32_t kGridRows = 24;
inline constexpr int32_t kModuleSize = 3;
// Anchors stop one cell short of the edge, so the last column and the last
// row are never covered: at most 13 x 7 modules fit.
inline constexpr int32_t kLastAnchorColumn = 36;
inline constexpr int32_t kLastAnchorRow = 20;

// The beginning of every main window title and the main window's class name.
inline constexpr char kTitlePrefix[] = "Varnotek 1.01 - www.varnotek.org - ";
inline constexpr char kNewPatchName[] = "new patch";
// The program's version, set by CMake's project(VERSION); the title above is
// fixed text, and so is the patch file format's VERSION line.
inline constexpr char kProgramVersion[] = VARNOTEK_VERSION;

inline constexpr int32_t kTitleSize = 256;
inline constexpr int32_t kFileTitleSize = 512;
inline constexpr int32_t kFilePathSize = 1024;

// How the last LoadPatch ended.
enum class LoadResult {
  Loaded,      // the file was read; messages (version warning, wiring failures) may have been shown
  CannotOpen,  // the file could not be opened; the patch is untouched
  CannotRead,  // the file was opened but could not be read to its end; the patch is untouched
  NotAFile,    // a folder, FIFO, device or socket; the patch is untouched
  NotAPatch,   // the text holds none of the format's keywords; the patch is untouched
  LoadError,   // a "Load-Error: ..." was shown and the patch is empty
};

// How many of a piece's modules PlacePiece placed and left out.
struct PieceOutcome {
  int32_t placed = 0;
  int32_t leftOut = 0;
};

// What the file commands keep of the file a patch is bound to, so that a
// failed open can put it back.
struct FileBinding {
  char title[kTitleSize];
  char fileTitle[kFileTitleSize];
  char filePath[kFilePathSize];
};

class PatchArea {
 public:
  char title[kTitleSize];
  char fileTitle[kFileTitleSize];
  char filePath[kFilePathSize];
  // Set by every LoadPatch, for callers without a window to watch (the offline renderer).
  LoadResult lastLoadResult = LoadResult::Loaded;
  // The system's error number behind CannotOpen or CannotRead, else 0.
  int lastLoadError = 0;
  // Filled completely before each file dialog.
  FileDialogState dialogState{};

  PatchArea();
  ~PatchArea();
  PatchArea(const PatchArea&) = delete;
  PatchArea& operator=(const PatchArea&) = delete;

  void Clear();
  // title = prefix + name, cut to the 255 characters the field holds.
  void SetTitle(const char* name);

  int32_t CursorUp();
  int32_t CursorDown();
  int32_t CursorLeft();
  int32_t CursorRight();
  int32_t Select(int32_t column, int32_t row);
  int32_t MoveSelected(int32_t column, int32_t row);

  int32_t BeginConnection(int32_t output);
  int32_t CompleteConnection(int32_t input);
  int32_t DisconnectSelectedInput(int32_t input);
  int32_t IsSelectedInputConnected(int32_t input) const;

  ModuleType GetSelectedType() const;
  int32_t GetSelectedMode() const;
  int32_t SetSelectedMode(int32_t newMode);
  int32_t GetSelectedController(int32_t index) const;
  void SetSelectedController(int32_t index, int32_t value);
  void OpenSelectedEditWindow(WindowHandle parent);

  // Creates, retypes or (type 0) deletes the module anchored at the cell.
  // Refuses a cell outside the grid, a type outside 0..35, and a new module
  // whose square would leave the grid or cover another module.
  int32_t SetModuleAt(int32_t column, int32_t row, ModuleType newType);
  int32_t ReplaceSelected(ModuleType newType);
  // Makes the patch the snapshot again with the fewest changes: modules
  // that stand in both keep their blocks and their running state.
  void Restore(const PatchSnapshot& snapshot);
  // Places a piece read aside (Paste, Insert Patch) with its first module
  // anchored at the cell; wires lead only among the placed modules. Modules
  // that do not fit or find no pool buffer are left out; with allOrNothing,
  // one such module leaves the patch as it was and a used-up pool is told.
  PieceOutcome PlacePiece(const PatchSnapshot& piece, int32_t column, int32_t row, bool allOrNothing);

  // Reads filePath into the patch; the outcome is in lastLoadResult.
  // ownerWindow owns the message boxes. Defined by the patch file layer.
  void LoadPatch(void* ownerWindow);
  // Writes the patch to filePath: beside it first, then renamed over it, so
  // that a failed save leaves the old file as it was. A failure is reported
  // to the message sink, owned by ownerWindow, with the file and the reason.
  // Returns 1 when the file is written.
  int32_t SavePatch(void* ownerWindow = nullptr);

  // Whether Save would now write something else than at the last
  // MarkUnchanged. New, a successful Open and a successful Save mark the
  // patch; a patch area counts as changed until it is marked first.
  bool IsChanged() const;
  void MarkUnchanged();

  // The file commands, defined by the patch file layer. The owner window
  // owns the dialogs and the messages. A cancelled dialog changes nothing;
  // Save As never changes the title. Save and Save As return 1 when the
  // patch was written, 0 when the dialog was cancelled or the save failed.
  void FileNew();
  void FileOpen(WindowHandle owner);
  int32_t FileSave(WindowHandle owner);
  int32_t FileSaveAs(WindowHandle owner);
  // Insert Patch: a file chosen as Open chooses one, its modules placed with
  // its first one at the cursor; the ones left out are told in one message.
  // The patch stays bound to its own file. Returns 1 when a module was placed.
  int32_t FileInsert(WindowHandle owner);
  // What Open does once filePath and fileTitle name the chosen file: the
  // title names it and the file is read. When it cannot be read or is no
  // patch, a message says why and the patch, the title and the binding are
  // `before` again; a patch with a load error is left empty and bound to no
  // file, so that Save asks for a name. Returns 1 when the file loaded.
  int32_t OpenChosenFile(WindowHandle owner, const FileBinding& before);
  FileBinding Binding() const;

  // nullptr outside the grid or where no module is anchored / covers.
  BlockModule* ModuleAt(int32_t column, int32_t row) const;
  BlockModule* ModuleCovering(int32_t column, int32_t row) const;
  BlockModule* SelectedModule() const { return anchorGrid[cursorY][cursorX]; }

  int32_t CursorX() const { return cursorX; }
  int32_t CursorY() const { return cursorY; }
  int32_t ConnectSourceX() const { return connectSourceX; }
  int32_t ConnectSourceY() const { return connectSourceY; }
  int32_t ConnectSourceOutput() const { return connectSourceOutput; }

  // Whether a new module could be anchored at the cell: inside the grid and
  // clear of every module. `ignore` is a module whose cells do not count.
  bool FitsNewModule(int32_t column, int32_t row, const BlockModule* ignore = nullptr) const;

 private:
  BlockModule* anchorGrid[kGridRows][kGridColumns];
  BlockModule* occupancyGrid[kGridRows][kGridColumns];
  int32_t cursorX = 0;
  int32_t cursorY = 0;
  int32_t connectSourceY = -1;
  int32_t connectSourceX = -1;
  int32_t connectSourceOutput = -1;
  // The text Save would have written at the last MarkUnchanged.
  std::string unchangedText;

  void FillSquare(int32_t column, int32_t row, BlockModule* module);
  // The snapshot's modules that are missing made, then every module's settings and wires as it says.
  void AddModules(const PatchSnapshot& snapshot);
  void RestoreWire(BlockModule& module, int32_t input, const WireEnd& end);
  void ForgetConnectSource();
  // Row by row, every input whose live source is `source` reads its default again.
  void UnwireInputsFedBy(const BlockModule* source);
};
