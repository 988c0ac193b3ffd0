/*
 * Binds one placed module to a DSP block in DspMemory and keeps that block's words in step with
 * the module's type. SetBlockType does the work for the constructor and the destructor too. It
 * clears the opcode, drops the edit window, trades pool buffers, reserves or frees the block and
 * rewrites the inputs and controllers, writing the opcode last. ConnectInput, SetController and
 * SetMode refuse while dspBlock is kNone. Pattern edit windows open and run only through the
 * function pointers the pattern editors install.
 */
#include "patch/BlockModule.h"

#include "dsp/DspMemory.h"
#include "dsp/MessageSink.h"
#include "dsp/Pools.h"

namespace {

using namespace BlockWord;

// The signed 16-bit span SetController accepts; anything outside is dropped.
constexpr int32_t kControllerMin = -32768;
constexpr int32_t kControllerMax = 32767;

}  // namespace

// type starts as kNoModule and dspBlock as kNone, so SetBlockType finds no old block, buffer or
// window to release.
BlockModule::BlockModule(ModuleType newType)
    : inputSource{},
      editControls{},
      type(ModuleTypeId::kNoModule),
      mode(0),
      posX(-1),
      posY(-1),
      dspBlock(kNone),
      editWindow(nullptr) {
  for (int32_t i = 0; i < kInputCount; ++i) {
    inputSourceOutput[i] = -1;
    inputSourceY[i] = -1;
    inputSourceX[i] = -1;
  }
  SetBlockType(newType);
}

// Retyping to kNoModule frees the edit window, the pool buffer and the DSP block.
BlockModule::~BlockModule() { SetBlockType(ModuleTypeId::kNoModule); }

int32_t BlockModule::WindowProc(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  // Only a pattern edit window carries a module; the editors that opened it handle it.
  return patternEditWindowProc != nullptr ? patternEditWindowProc(*this, window, message, wParam, lParam) : 0;
}

// Points the input word back at the kind's default source, an offset from this block. For example,
// OSC input 2 reads dspBlock + 3. The default comes from the current type, so callers set type
// first.
void BlockModule::ResetInput(int32_t input) {
  inputSource[input] = nullptr;
  inputSourceOutput[input] = -1;
  inputSourceY[input] = -1;
  inputSourceX[input] = -1;
  if (dspBlock != kNone) DspMemory.Store(dspBlock + kInput + input, dspBlock + DefaultInputSource(type, input));
}

void BlockModule::SetBlockType(ModuleType newType) {
  if (!IsModuleType(newType)) newType = ModuleTypeId::kNoModule;

  // Stop the old algorithm before any other word of the block changes.
  if (dspBlock != kNone) SetOpcode(dspBlock, 0);

  if (editWindow != nullptr) {
    DestroyPlatformWindow(editWindow);
    editWindow = nullptr;
  }

  // Released under the old type, which is still in `type` until it is overwritten below.
  if (dspBlock != kNone) {
    const PoolBuffer oldBuffer = PoolBufferOf(type);
    if (oldBuffer == PoolBuffer::Delay) ReleaseDelayBuf(DspMemory.Load(dspBlock + kBufferNumber));
    if (oldBuffer == PoolBuffer::DrumPattern) ReleaseDRMBuffer(DspMemory.Load(dspBlock + kBufferNumber));
  }

  // Tested after the release above, so a DLY retyped to DLY finds its own
  // buffer free. FLA is tested like DLY, so no two modules share a buffer.
  const PoolBuffer newBuffer = PoolBufferOf(newType);
  // With the pool used up, the module falls to kNoModule, and the branch below then frees its
  // block.
  if (newBuffer == PoolBuffer::Delay && DelayBufAvailable() == 0) {
    ShowMessage(nullptr, kNoDelayBufferMessage, MessageIcon::Error);
    newType = ModuleTypeId::kNoModule;
  } else if (newBuffer == PoolBuffer::DrumPattern && DRMBufferAvailable() == 0) {
    ShowMessage(nullptr, kNoDrumBufferMessage, MessageIcon::Error);
    newType = ModuleTypeId::kNoModule;
  }

  type = newType;
  // An OSC starts at waveform 0 in the high range (mode 256).
  mode = (newType == ModuleTypeId::kOSC) ? kOscHighRange : 0;

  if (newType == ModuleTypeId::kNoModule) {
    // Inputs are reset while the block is still held, then the block is given back.
    if (dspBlock != kNone) {
      for (int32_t i = 0; i < kInputCount; ++i) ResetInput(i);
      ReleaseDSPBlock(dspBlock);
      dspBlock = kNone;
    }
    return;
  }

  // A retyped module keeps its block; only one without a block reserves one.
  if (dspBlock == kNone) {
    dspBlock = ReserveDSPBlock();
    if (dspBlock == kNone) {
      ShowMessage(nullptr, "Reserve DSPBlock failure", MessageIcon::None);
      return;
    }
  }

  // The buffer number goes into the block, where the release above reads it on the next retype.
  if (PoolBufferOf(newType) == PoolBuffer::Delay) DspMemory.Store(dspBlock + kBufferNumber, ReserveDelayBuf());
  if (PoolBufferOf(newType) == PoolBuffer::DrumPattern) DspMemory.Store(dspBlock + kBufferNumber, ReserveDRMBuffer());

  for (int32_t i = 0; i < kInputCount; ++i) ResetInput(i);
  for (int32_t c = 0; c < kControllerCount; ++c)
    DspMemory.Store(dspBlock + kController + c, DefaultController(newType, c));
  // Shift 0 is the high range, matching the mode set above; SetMode stores 8 for the low range.
  DspMemory.Store(dspBlock + kRangeShift, 0);
  // A MID starts with no note, whatever a former owner of the block left there.
  for (int32_t w = 0; w < kMidiEventWords; ++w) DspMemory.Store(dspBlock + kMidiEvent + w, 0);
  SetOpcode(dspBlock, OpcodeOf(newType, mode));
}

// Returns 1 for OSC and FLT even when the mode is refused, and 0 for any other type.
int32_t BlockModule::SetMode(int32_t newMode) {
  if (dspBlock == kNone) return 0;
  if (type == ModuleTypeId::kOSC) {
    // For example, 258 takes waveform 2 in the high range, while 7 is refused yet still stores
    // shift 8.
    if ((newMode & kOscWaveformMask) < kOscWaveformCount) {
      mode = newMode;
      SetOpcode(dspBlock, OpcodeOf(type, newMode));
    }
    // The range follows the given value even when its waveform was refused.
    DspMemory.Store(dspBlock + kRangeShift, (newMode & kOscHighRange) != 0 ? 0 : 8);
    return 1;
  }
  if (type == ModuleTypeId::kFLT) {
    if (newMode >= 0 && newMode < kFltModeCount) {
      mode = newMode;
      SetOpcode(dspBlock, OpcodeOf(type, newMode));
    }
    return 1;
  }
  return 0;
}

int32_t BlockModule::ConnectInput(BlockModule* source, int32_t output, int32_t input) {
  if (source == nullptr || source->dspBlock == kNone || dspBlock == kNone || input < 0 || input >= kInputCount ||
      output < 0 || output >= kOutputCount) {
    ShowMessage(nullptr, "Internal Varnotek Error: ConnectInput(*,i,i) failure", MessageIcon::None);
    return 0;
  }
  inputSource[input] = source;
  // The input word holds the address of the source's output word. inputSource is a plain pointer,
  // not ownership.
  DspMemory.Store(dspBlock + kInput + input, source->dspBlock + kOutput + output);
  return 1;
}

int32_t BlockModule::DisConnectInput(int32_t input) {
  if (input < 0 || input >= kInputCount) {
    ShowMessage(nullptr, "Internal Varnotek Error: DisConnectInput(i) failure", MessageIcon::None);
    return 0;
  }
  ResetInput(input);
  return 1;
}

int32_t BlockModule::GetController(int32_t index) const {
  // No block and a bad index both read as 0, the same as a stored 0.
  if (dspBlock == kNone || index < 0 || index >= kControllerCount) return 0;
  return DspMemory.Load(dspBlock + kController + index);
}

void BlockModule::SetController(int32_t index, int32_t value) {
  if (dspBlock == kNone || index < 0 || index >= kControllerCount) return;
  if (value < kControllerMin || value > kControllerMax) return;
  DspMemory.Store(dspBlock + kController + index, value);
}

void BlockModule::OpenEditWindow(WindowHandle parent) {
  if (editWindow != nullptr) return;
  if (HasPatternEditWindow(type)) {
    // editOwner is set before the installed function runs, so the window it opens can report edits
    // to it.
    editOwner = parent;
    // Seam for the pattern editors: they install openPatternEditWindow.
    if (openPatternEditWindow != nullptr) openPatternEditWindow(*this, parent);
    return;
  }
  ShowMessage(parent, "VARNOTEK: InternalError in BlockModule::OpenEditWindow()", MessageIcon::Error);
}
