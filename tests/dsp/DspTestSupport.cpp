/*
 * Implements the engine test helpers: a full engine reset, hand-built blocks, words looked up by
 * name for test tables, single block steps, real rendering, and message capture. A MessageCapture
 * makes itself the message sink when constructed and clears the sink when destroyed.
 */
#include "DspTestSupport.h"

#include <map>

#include "dsp/EngineReset.h"
#include "dsp/MessageSink.h"
#include "dsp/Pools.h"
#include "dsp/RenderBuffer.h"

void ResetEngine() { ResetEngineToProgramStart(); }

int32_t MakeBlock(int32_t opcode, std::initializer_list<int32_t> controllers,
                  std::initializer_list<int32_t> inputOffsets) {
  const int32_t block = ReserveDSPBlock();
  int32_t c = 0, i = 0;
  for (int32_t value : controllers) SetWord(block, c++, value);
  // Each input offset is added to the block's own base, so offset 1 points the input at this
  // block's controller 1.
  for (int32_t offset : inputOffsets) SetWord(block, BlockWord::kInput + i++, block + offset);
  SetOpcode(block, opcode);
  return block;
}

// A constant is read through the block's output 0, which no step writes
// while its opcode is 0.
int32_t MakeConstant(int32_t value) {
  const int32_t block = ReserveDSPBlock();
  SetConstant(block, value);
  return block;
}

int32_t WordNamed(const std::string& name) {
  static const std::map<std::string, int32_t> kBases = {
      {"ctl", BlockWord::kController},   {"out", BlockWord::kOutput},          {"state", BlockWord::kState},
      {"range", BlockWord::kRangeShift}, {"buffer", BlockWord::kBufferNumber}, {"step", BlockWord::kStep},
      {"midi", BlockWord::kMidiEvent}};
  const size_t digits = name.find_first_of("0123456789");
  // The name splits at its first digit: "step3" gives kStep + 3, while "range" has no digit and
  // gives kRangeShift itself. An unknown base makes map::at throw std::out_of_range.
  return kBases.at(name.substr(0, digits)) + (digits == std::string::npos ? 0 : std::stoi(name.substr(digits)));
}

// The opcode is read from the block's own word, so the step is chosen from whatever opcode the
// block holds now.
void Step(int32_t block, int32_t noiseValue) { RenderBlock(block, Word(block, BlockWord::kOpcode), noiseValue); }

std::vector<int16_t> Render(int32_t frames) {
  // Two samples per frame, left then right.
  std::vector<int16_t> samples(static_cast<size_t>(frames) * 2);
  RenderFrames(samples.data(), frames);
  return samples;
}

MessageCapture::MessageCapture() {
  SetMessageSink(
      [](void* capture, void* owner, const char* text, MessageIcon icon) {
        // The sink hands back the context pointer registered below, which is this capture.
        static_cast<MessageCapture*>(capture)->shown.push_back({owner, text, icon});
      },
      this);
}
MessageCapture::~MessageCapture() { SetMessageSink(nullptr, nullptr); }

std::vector<std::string> MessageCapture::Texts() const {
  std::vector<std::string> texts;
  for (const ShownMessage& message : shown) texts.push_back(message.text);
  return texts;
}
