// The patch file writer: every item on a line of its own, modules in the
// order of their anchor cells, row by row.
#include <cstdarg>
#include <cstdint>
#include <cstring>

#include "dsp/DspMemory.h"
#include "dsp/Pools.h"
#include "file/PatchFile.h"

namespace {

void Append(std::string& text, const char* format, ...) __attribute__((format(printf, 2, 3)));
void Append(std::string& text, const char* format, ...) {
  char line[256];
  va_list values;
  va_start(values, format);
  const int length = std::vsnprintf(line, sizeof line, format, values);
  va_end(values);
  if (length > 0)
    text.append(line, static_cast<size_t>(length) < sizeof line ? static_cast<size_t>(length) : sizeof line - 1);
}

void AppendJoined(std::string& text, const int32_t* values, int32_t count) {
  for (int32_t k = 0; k < count; ++k) Append(text, k == 0 ? "%ld" : ",%ld", static_cast<long>(values[k]));
}

bool BankIsEmpty(int32_t bank) {
  for (int32_t track = 0; track < kDrumTracks; ++track)
    for (int32_t step = 0; step < kDrumSteps; ++step)
      if (GetDrumByte(DrumByteOffset(0, bank, track, step)) != 0) return false;
  return true;
}

// Banks that hold only zeros are left out; a load starts from a cleared buffer.
void AppendDrumBanks(std::string& text) {
  for (int32_t bank = 0; bank < kDrumBanks; ++bank) {
    if (BankIsEmpty(bank)) continue;
    for (int32_t track = 0; track < kDrumTracks; ++track) {
      int32_t steps[kDrumSteps];
      for (int32_t step = 0; step < kDrumSteps; ++step) steps[step] = GetDrumByte(DrumByteOffset(0, bank, track, step));
      Append(text, "TRACK %d,%d ", static_cast<int>(track), static_cast<int>(bank));
      AppendJoined(text, steps, kDrumSteps);
      text += '\n';
    }
  }
}

void AppendModule(std::string& text, const BlockModule& module) {
  Append(text, "{{{MODULE %d,%d,%s\n", static_cast<int>(module.posX), static_cast<int>(module.posY),
         TypeName(module.type));

  int32_t controllers[kControllerCount];
  for (int32_t c = 0; c < kControllerCount; ++c) controllers[c] = module.GetController(c);
  text += "CONTROLLERS ";
  AppendJoined(text, controllers, kControllerCount);
  text += '\n';

  // Positions come from the live source, which may have moved since the wire was recorded.
  for (int32_t i = 0; i < kInputCount; ++i) {
    const BlockModule* source = module.inputSource[i];
    if (source == nullptr) continue;
    Append(text, "INPUT %d,%d,%d,%d\n", static_cast<int>(i), static_cast<int>(source->posX),
           static_cast<int>(source->posY), static_cast<int>(module.inputSourceOutput[i]));
  }

  if (HasModes(module.type)) Append(text, "MODE %d\n", static_cast<int>(module.mode));

  if (module.type == ModuleTypeId::kSEQ) {
    int32_t steps[kSequencerSteps] = {};
    if (module.dspBlock != kNone)
      for (int32_t s = 0; s < kSequencerSteps; ++s) steps[s] = DspMemory.Load(module.dspBlock + BlockWord::kStep + s);
    text += "SEQSTEPS ";
    AppendJoined(text, steps, kSequencerSteps);
    text += '\n';
  }

  if (module.type == ModuleTypeId::kDRM) AppendDrumBanks(text);

  text += "}}}MODULE\n";
}

// Either separator on every platform, so that a patch saved on one is
// written alike on the other.
bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// The reader takes one word after NAME and the rest as keywords, so the name
// must be one word; and a shared patch should not carry the folders of the
// machine it was saved on.
void AppendNameWord(std::string& text, const char* path, size_t size) {
  const size_t length = strnlen(path, size);
  size_t start = length;
  while (start > 0 && !IsSeparator(path[start - 1])) --start;
  for (size_t k = start; k < length; ++k) {
    const char c = path[k];
    const bool space = c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
    text += space ? '_' : c;
  }
}

}  // namespace

std::string PatchText(const PatchArea& area) {
  std::string text = "FILETYPE PCH\nPROGRAM VARNOTEK\n";
  Append(text, "VERSION %s\n", kPatchFileVersion);
  text += "NAME ";
  AppendNameWord(text, area.filePath, sizeof(area.filePath));
  text += "\n{{{PATCH\n";
  Append(text, "PATCHSIZE %d,%d\n", static_cast<int>(kGridColumns), static_cast<int>(kGridRows));
  for (int32_t row = 0; row < kGridRows; ++row) {
    for (int32_t column = 0; column < kGridColumns; ++column) {
      const BlockModule* module = area.ModuleAt(column, row);
      if (module != nullptr && module->type != ModuleTypeId::kNoModule) AppendModule(text, *module);
    }
  }
  text += "}}}PATCH\n";
  return text;
}

void WritePatch(const PatchArea& area, std::FILE* file) {
  const std::string text = PatchText(area);
  std::fwrite(text.data(), 1, text.size(), file);
}
