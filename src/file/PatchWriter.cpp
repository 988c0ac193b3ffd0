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

bool BankIsEmpty(const std::vector<int8_t>& pattern, int32_t bank) {
  for (int32_t k = 0; k < kDrumBankBytes; ++k)
    if (pattern[DrumByteOffset(0, bank, 0, 0) + k] != 0) return false;
  return true;
}

// Banks that hold only zeros are left out; a load starts from a cleared buffer.
void AppendDrumBanks(std::string& text, const std::vector<int8_t>& pattern) {
  if (pattern.empty()) return;
  for (int32_t bank = 0; bank < kDrumBanks; ++bank) {
    if (BankIsEmpty(pattern, bank)) continue;
    for (int32_t track = 0; track < kDrumTracks; ++track) {
      int32_t steps[kDrumSteps];
      for (int32_t step = 0; step < kDrumSteps; ++step) steps[step] = pattern[DrumByteOffset(0, bank, track, step)];
      Append(text, "TRACK %d,%d ", static_cast<int>(track), static_cast<int>(bank));
      AppendJoined(text, steps, kDrumSteps);
      text += '\n';
    }
  }
}

void AppendModule(std::string& text, const ModuleState& module, const std::vector<int8_t>& drumPattern) {
  Append(text, "{{{MODULE %d,%d,%s\n", static_cast<int>(module.column), static_cast<int>(module.row),
         TypeName(module.type));
  text += "CONTROLLERS ";
  AppendJoined(text, module.controllers.data(), kControllerCount);
  text += '\n';
  for (int32_t i = 0; i < kInputCount; ++i) {
    const WireEnd& source = module.wires[i];
    if (source.output == -1) continue;
    Append(text, "INPUT %d,%d,%d,%d\n", static_cast<int>(i), static_cast<int>(source.column),
           static_cast<int>(source.row), static_cast<int>(source.output));
  }
  if (HasModes(module.type)) Append(text, "MODE %d\n", static_cast<int>(module.mode));
  if (module.type == ModuleTypeId::kSEQ) {
    text += "SEQSTEPS ";
    AppendJoined(text, module.steps.data(), kSequencerSteps);
    text += '\n';
  }
  if (module.type == ModuleTypeId::kDRM) AppendDrumBanks(text, drumPattern);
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

std::string PieceText(const PatchSnapshot& piece, const char* path, size_t pathSize) {
  std::string text = "FILETYPE PCH\nPROGRAM VARNOTEK\n";
  Append(text, "VERSION %s\n", kPatchFileVersion);
  text += "NAME ";
  AppendNameWord(text, path, pathSize);
  text += "\n{{{PATCH\n";
  Append(text, "PATCHSIZE %d,%d\n", static_cast<int>(kGridColumns), static_cast<int>(kGridRows));
  for (const ModuleState& module : piece.modules) AppendModule(text, module, piece.drumPattern);
  text += "}}}PATCH\n";
  return text;
}

std::string PatchText(const PatchArea& area) {
  return PieceText(CapturePatch(area), area.filePath, sizeof(area.filePath));
}

void WritePatch(const PatchArea& area, std::FILE* file) {
  const std::string text = PatchText(area);
  std::fwrite(text.data(), 1, text.size(), file);
}
