#include "patch/ModuleCatalogue.h"

#include "dsp/RenderSteps.h"

namespace {

// Every kind that sounds runs under an opcode the render loop has a step
// for, in each of its modes; a row naming one without a step does not compile.
constexpr bool EverySoundingKindHasItsStep() {
  for (ModuleType type = 0; type < kModuleTypeCount; ++type) {
    if (kModuleKinds[type].opcode == kNoOpcode) continue;
    for (int32_t mode = 0; mode == 0 || mode < kModuleKinds[type].modeCount; ++mode)
      if (!HasStep(OpcodeOf(type, mode))) return false;
  }
  return true;
}
static_assert(EverySoundingKindHasItsStep(), "a module kind names an opcode without a render step");

// The modes' steps are the oscillator's waveforms and the filter's modes.
static_assert(IsOscillator(OpcodeOf(ModuleTypeId::kOSC, (kOscWaveformCount - 1) | kOscHighRange)) &&
              IsFilter(OpcodeOf(ModuleTypeId::kFLT, kFltModeCount - 1)));

// A kind whose palette offer needs a pool buffer holds one.
constexpr bool OffersAgreeWithPools() {
  for (const ModuleKind& kind : kModuleKinds)
    if ((kind.offer == PaletteOffer::WithDelayBuffer) != (kind.pool == PoolBuffer::Delay) ||
        (kind.offer == PaletteOffer::WithDrumBuffer) != (kind.pool == PoolBuffer::DrumPattern))
      return false;
  return true;
}
static_assert(OffersAgreeWithPools(), "a kind offered with a pool buffer holds that buffer");

// A kind with a menu item is listed in a module popup, and only such a kind.
constexpr bool CaptionsAgreeWithPopups() {
  for (const ModuleKind& kind : kModuleKinds)
    if ((kind.caption != nullptr) != (kind.popup != ModulePopup::None)) return false;
  return true;
}
static_assert(CaptionsAgreeWithPopups(), "a kind's menu caption and its popup go together");

}  // namespace

bool OutputExists(ModuleType type, int32_t output) {
  return output >= 0 && output < kOutputCount && ModuleLabel(type, kLabelOutput + output) != nullptr;
}

bool InputOffered(ModuleType type, int32_t input) {
  if (input < 0 || input >= kInputCount || kModuleKinds[type].settingsOnly) return false;
  return ModuleLabel(type, kLabelInput + input) != nullptr ||
         ModuleLabel(type, kLabelController + input + 1) != nullptr;
}

bool ControllerOffered(ModuleType type, int32_t controller, bool pairedInputWired) {
  if (controller < 0 || controller >= kControllerCount) return false;
  if (ModuleLabel(type, kLabelController + controller) == nullptr) return false;
  if (controller >= 1 && pairedInputWired && ModuleLabel(type, kLabelInput + controller - 1) == nullptr) return false;
  return true;
}
