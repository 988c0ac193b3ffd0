/*
 * Counts modules anchored on the grid and blocks on the DSP free list, checks that a module is
 * fully unwired, and drives a PatchArea from one line of step text. Apply splits the step into an
 * operation word, numbers and a type name, then calls the matching PatchArea method. A wire step
 * goes through the selection, as select, begin, select, complete.
 */
#include "PatchTestSupport.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <sstream>

int32_t CountModules(const PatchArea& area) {
  int32_t count = 0;
  for (int32_t row = 0; row < kGridRows; ++row)
    for (int32_t column = 0; column < kGridColumns; ++column) count += area.ModuleAt(column, row) != nullptr;
  return count;
}

int32_t CountFreeBlocks() {
  int32_t count = 0;
  // The count bound stops the walk one past the pool size, so a list that loops back on itself
  // still ends with a count a test can fail on.
  for (int32_t b = FreeListHead; b != -1 && count <= kDspBlockCount; b = Word(b + kNext)) ++count;
  return count;
}

bool Unwired(const BlockModule& m) {
  for (int32_t i = 0; i < kInputCount; ++i) {
    const bool recorded = m.inputSource[i] != nullptr || m.inputSourceOutput[i] != -1 || m.inputSourceX[i] != -1 ||
                          m.inputSourceY[i] != -1;
    // An input counts as wired when its word holds anything but the block base plus its type's
    // default source; a module with no block (-1) skips this check.
    const bool wired = m.dspBlock != -1 && Word(m.dspBlock + kInput + i) != m.dspBlock + DefaultInputSource(m.type, i);
    if (recorded || wired) return false;
  }
  return true;
}

int32_t Apply(PatchArea& area, const std::string& step) {
  std::string op, words = step;
  std::replace(words.begin(), words.end(), ',', ' ');
  std::istringstream in(words);
  in >> op;
  std::vector<int32_t> n;
  ModuleType type = kNoModule;
  for (std::string word; in >> word;)
    if (std::isalpha(static_cast<unsigned char>(word[0])) != 0) type = TypeOfName(word);
    else n.push_back(std::stoi(word));
  const size_t given = n.size();
  // Padding with zeros lets every branch read n[0] to n[5]: "Begin 4" gives {4,0,0,0,0,0}. given
  // keeps the real count so "Controller 3" gets and "Controller 3,5" sets.
  n.resize(6);
  const std::map<std::string, int32_t (PatchArea::*)()> arrows = {{"Left", &PatchArea::CursorLeft},
                                                                  {"Right", &PatchArea::CursorRight},
                                                                  {"Up", &PatchArea::CursorUp},
                                                                  {"Down", &PatchArea::CursorDown}};
  int32_t moved = 0;
  // "Right 40" calls CursorRight forty times and sums how many calls moved the cursor; for any
  // other operation the loop does not run.
  for (int32_t k = 0; k < n[0] && arrows.count(op) != 0; ++k) moved += (area.*arrows.at(op))();
  if (op == "Select") return area.Select(n[0], n[1]);
  if (op == "Set") return area.SetModuleAt(n[0], n[1], type);
  if (op == "Wire") {
    area.Select(n[0], n[1]);
    area.BeginConnection(n[2]);
    area.Select(n[3], n[4]);
    return area.CompleteConnection(n[5]);
  }
  if (op == "Move") return area.MoveSelected(n[0], n[1]);
  if (op == "Replace") return area.ReplaceSelected(type);
  if (op == "Begin") return area.BeginConnection(n[0]);
  if (op == "Complete") return area.CompleteConnection(n[0]);
  if (op == "Disconnect") return area.DisconnectSelectedInput(n[0]);
  if (op == "IsWired") return area.IsSelectedInputConnected(n[0]);
  if (op == "SetMode") return area.SetSelectedMode(n[0]);
  if (op == "Mode") return area.GetSelectedMode();
  if (op == "Type") return area.GetSelectedType();
  if (op == "Controller" && given == 1) return area.GetSelectedController(n[0]);
  if (op == "Controller") area.SetSelectedController(n[0], n[1]);
  else if (op == "Step") DspMemory.Store(area.SelectedModule()->dspBlock + BlockWord::kStep + n[0], n[1]);
  else if (op == "Drum") SetDrumByte(DrumByteOffset(0, 0, n[0], n[1]), 1);
  else EXPECT_NE(arrows.count(op), 0u) << "no edit " << step;
  return moved;  // 0 after an edit that returns nothing
}
