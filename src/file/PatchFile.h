// The patch file reader and writer. PatchArea::LoadPatch and SavePatch open
// filePath and use these entries; the entries also read from memory, so tests
// and the fuzz target feed bytes straight to the reader.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

#include "patch/PatchArea.h"

inline constexpr char kPatchFileVersion[] = "1.01";

// Replaces the patch with the text. Every message goes to the message sink,
// owned by ownerWindow, each distinct text once. Returns Loaded or
// LoadError; or NotAPatch, with the patch untouched, for a text in which no
// word is one of the format's keywords.
LoadResult LoadPatchFromText(PatchArea& area, const char* text, size_t size, void* ownerWindow);

// Reads a patch text aside, for Paste and Insert Patch: the modules it
// describes in the writer's order, wires as the text records them, nothing
// placed or heard. Loaded, LoadError (with its message shown and an empty
// piece) or NotAPatch.
LoadResult ReadPatchPiece(const char* text, size_t size, void* ownerWindow, PatchSnapshot& piece);

// LoadPatch reads the whole file before it touches the patch; a file larger
// than this cannot be a patch and is refused as unreadable.
inline constexpr size_t kMostPatchFileBytes = 64 * 1024 * 1024;

// The whole patch as Save writes it, its NAME the file's name without its
// folder, white space made '_'.
std::string PatchText(const PatchArea& area);
// A snapshot as Save would write it, NAME taken from the path.
std::string PieceText(const PatchSnapshot& piece, const char* path, size_t pathSize);
void WritePatch(const PatchArea& area, std::FILE* file);

// "Could not open PATH: REASON" for a LoadPatch that left the patch
// untouched (CannotOpen, CannotRead, NotAFile, NotAPatch).
std::string OpenFailureText(const PatchArea& area);
std::string OpenFailureText(const char* path, size_t pathSize, LoadResult result, int error);

// A whole file read for a patch: Loaded (the text read), or CannotOpen,
// CannotRead or NotAFile with the system's error number.
struct FileText {
  LoadResult result;
  int error = 0;
  std::string text;
};
FileText ReadPatchFile(const char* path, size_t pathSize);
