// The documented figures of each module's step, one named row each of
// step-figures.txt, and the steps driven by gate edges as scripts of frames in
// gate-scripts.txt. A golden render tells that the sound changed; these rows
// tell which step and which edge.
#include <array>
#include <map>
#include <sstream>

#include "DspTestSupport.h"
#include "dsp/Pools.h"
#include "dsp/RenderSteps.h"
#include "support/TableFile.h"

namespace {

// The rows read the lookup tables, which are built during static initialisation.
TEST(StepFigures, EveryModuleStepAtItsEdges) {
  using namespace Opcode;
  const std::map<std::string, int32_t> kOpcodes = {
      {"SH", kSampleHold},   {"MID", kMID}, {"VCF", kVCF}, {"VCA", kVCA},
      {"ADD", kADD},         {"MUL", kMUL}, {"CLP", kCLP}, {"MIX", kMIX},
      {"ENV", kENV},         {"GLI", kGLI}, {"SWI", kSWI}, {"DLY", kDLY},
      {"FLA", kFLA},         {"SEQ", kSEQ}, {"DRM", kDRM}, {"OSC", kOscillatorFirst},
      {"FLT", kFilterFirst}, {"CNT", kCNT}};
  for (const char* table : {VARNOTEK_STEP_FIGURES, VARNOTEK_GATE_SCRIPTS}) {
    for (const TableRow& row : ReadTable(table)) {
      SCOPED_TRACE(row.Text("name"));
      ResetEngine();
      const std::string op = row.Text("op");
      const int32_t opcode = kOpcodes.at(op.substr(0, 3)) + (op.size() > 3 ? std::stoi(op.substr(3)) : 0);
      std::vector<int64_t> controllers = row.Ints("ctl"), inputs = row.Ints("in");
      const std::vector<int64_t> pattern = row.Ints("pattern");
      controllers.resize(6);
      inputs.resize(5);
      std::array<int32_t, 5> constant;
      const int32_t block = ReserveDSPBlock();
      for (int32_t c = 0; c < 6; ++c) SetWord(block, c, static_cast<int32_t>(controllers[c]));
      for (int32_t k = 0; k < 5; ++k) Wire(block, k, constant[k] = MakeConstant(static_cast<int32_t>(inputs[k])), 0);
      for (size_t i = 0; i + 2 < pattern.size(); i += 3)
        SetDrumByte(DrumByteOffset(0, 0, pattern[i], pattern[i + 1]), static_cast<int32_t>(pattern[i + 2]));
      std::istringstream presets(row.Has("set") ? row.Text("set") : ""), script(row.Text("expect"));
      for (std::string p; presets >> p;)
        SetWord(block, WordNamed(p.substr(0, p.find('='))), std::stoi(p.substr(p.find('=') + 1), nullptr, 0));
      SetOpcode(block, opcode);
      // A bare number runs the block up to that frame; inK=v sets input K for
      // the frames after, set:word=v a word; fired=D and word=value check the frame reached.
      int32_t frame = 0;
      for (std::string t; script >> t;) {
        const size_t equals = t.find('=');
        const std::string key = t.substr(0, equals), value = t.substr(equals + 1);  // the whole of a bare number
        std::string fired;
        for (int32_t o = 0; o < 5; ++o) fired += Out(block, o) == 32767 ? std::to_string(o) : "";
        if (equals == std::string::npos)
          for (; frame < std::stoi(t); ++frame) Step(block, frame == 0 ? static_cast<int32_t>(row.Int("noise", 0)) : 0);
        else if (key.rfind("in", 0) == 0) SetConstant(constant[std::stoi(key.substr(2))], std::stoi(value));
        else if (key.rfind("set:", 0) == 0) SetWord(block, WordNamed(key.substr(4)), std::stoi(value));
        else if (key == "fired") EXPECT_EQ(fired.empty() ? "-" : fired, value) << "after " << frame << " frames";
        else if (key.rfind("delay", 0) == 0)
          EXPECT_EQ(DelayBuffer[key[5] - '0'][std::stoi(key.substr(7))], std::stoi(value));
        else EXPECT_EQ(Word(block, WordNamed(key)), std::stoi(value, nullptr, 0)) << t << " after " << frame;
      }
      // No step writes a delay buffer but its own, and a flanger only its window.
      const int32_t own = UsesDelayBuffer(opcode) ? Word(block, BlockWord::kBufferNumber) & 3 : -1;
      const int32_t end = opcode == kFLA ? 4096 : kDelayBufferSamples;
      for (int32_t n = 0; n < kDelayBufferCount; ++n)
        for (int32_t i = n == own ? end : 0; i < kDelayBufferSamples; ++i)
          ASSERT_EQ(DelayBuffer[n][i], 0) << n << ": " << i;
    }
  }
}

}  // namespace
