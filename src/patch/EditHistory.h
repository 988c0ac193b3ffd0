// Undo and redo: the patch before each edit, as Save would write it. The
// shell records after every input it handles; an input that changed nothing
// Save writes leaves no step, and a run of inputs with one merge key (a
// drag or line steps on one scroll bar) makes one step.
#pragma once

#include <cstdint>
#include <deque>

#include "patch/PatchSnapshot.h"

class EditHistory {
 public:
  static constexpr int32_t kMostSteps = 1000;
  // No merge key: every change is a step of its own.
  static constexpr int64_t kOwnStep = 0;

  // Forgets every step; the patch as it is now is where undo stops.
  void Reset(const PatchArea& area);
  // Makes a step of whatever changed since the last record. Returns whether
  // the patch had changed.
  bool Record(const PatchArea& area, int64_t mergeKey = kOwnStep);
  bool Undo(PatchArea& area);
  bool Redo(PatchArea& area);
  bool CanUndo() const { return !undo_.empty(); }
  bool CanRedo() const { return !redo_.empty(); }

 private:
  bool Step(std::deque<PatchSnapshot>& from, std::deque<PatchSnapshot>& to, PatchArea& area);

  PatchSnapshot current_;
  std::deque<PatchSnapshot> undo_;
  std::deque<PatchSnapshot> redo_;
  int64_t lastMergeKey_ = kOwnStep;
};
