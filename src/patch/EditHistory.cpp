#include "patch/EditHistory.h"

#include "patch/PatchArea.h"

void EditHistory::Reset(const PatchArea& area) {
  undo_.clear();
  redo_.clear();
  current_ = CapturePatch(area);
  lastMergeKey_ = kOwnStep;
}

bool EditHistory::Record(const PatchArea& area, int64_t mergeKey) {
  PatchSnapshot now = CapturePatch(area);
  if (now == current_) return false;
  const bool merge = mergeKey != kOwnStep && mergeKey == lastMergeKey_ && !undo_.empty();
  if (!merge) {
    undo_.push_back(std::move(current_));
    if (static_cast<int32_t>(undo_.size()) > kMostSteps) undo_.pop_front();
  }
  current_ = std::move(now);
  redo_.clear();
  lastMergeKey_ = mergeKey;
  return true;
}

bool EditHistory::Undo(PatchArea& area) {
  // An edit the shell has not recorded yet would be lost by going back over it.
  Record(area);
  return Step(undo_, redo_, area);
}

bool EditHistory::Redo(PatchArea& area) { return Step(redo_, undo_, area); }

// The patch now goes on one list, the last of the other becomes the patch.
bool EditHistory::Step(std::deque<PatchSnapshot>& from, std::deque<PatchSnapshot>& to, PatchArea& area) {
  if (from.empty()) return false;
  to.push_back(std::move(current_));
  current_ = std::move(from.back());
  from.pop_back();
  area.Restore(current_);
  lastMergeKey_ = kOwnStep;
  return true;
}
