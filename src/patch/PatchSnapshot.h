// A patch as Save would write it, held in memory: what undo and redo go
// back to. It keeps each module's place, kind, mode, controllers, wires,
// sequencer steps and the drum pattern, never the engine's running state.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "dsp/DspMemory.h"
#include "dsp/Pools.h"
#include "patch/ModuleCatalogue.h"

class PatchArea;

// One input's wire: the source's anchor and output; output -1 = not wired.
struct WireEnd {
  int32_t column = -1;
  int32_t row = -1;
  int32_t output = -1;
  bool operator==(const WireEnd&) const = default;
};

struct ModuleState {
  int32_t column = 0;
  int32_t row = 0;
  ModuleType type = ModuleTypeId::kNoModule;
  int32_t mode = 0;
  std::array<int32_t, kControllerCount> controllers{};
  std::array<WireEnd, kInputCount> wires{};
  std::array<int32_t, kSequencerSteps> steps{};  // SEQ only, else zeros
  bool operator==(const ModuleState&) const = default;
};

struct PatchSnapshot {
  std::vector<ModuleState> modules;  // row by row, as the writer orders them
  std::vector<int8_t> drumPattern;   // the pool's pattern while a DRM stands, else empty
  bool operator==(const PatchSnapshot&) const = default;
};

PatchSnapshot CapturePatch(const PatchArea& area);
// The selected module alone, as Copy takes it: its wires only where it feeds
// itself; empty where no module is selected.
PatchSnapshot CaptureSelectedModule(const PatchArea& area);
