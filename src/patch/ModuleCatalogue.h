// The module type catalogue: the read-only description of every module type,
// one row per type number 0..35. Everything else that differs by kind (the
// menu's module popups, the palette, the icons, the dispatcher's module ids,
// the render opcode) is derived from these rows or checked against them.
// Nothing in it changes at run time.
#pragma once

#include <cstdint>
#include <iterator>
#include <string_view>

#include "dsp/DspMemory.h"
#include "dsp/StepKinds.h"

using ModuleType = int32_t;

inline constexpr int32_t kModuleTypeCount = 36;
inline constexpr int32_t kModuleLabelCount = kControllerCount + kInputCount + kOutputCount;
inline constexpr int32_t kLabelController = 0;                               // entries 0..5
inline constexpr int32_t kLabelInput = kLabelController + kControllerCount;  // entries 6..10
inline constexpr int32_t kLabelOutput = kLabelInput + kInputCount;           // entries 11..15

// OSC mode: waveform in the low 8 bits, high range while bit 8 is set.
inline constexpr int32_t kOscWaveformMask = 255;
inline constexpr int32_t kOscWaveformCount = 6;
inline constexpr int32_t kOscHighRange = 256;
inline constexpr int32_t kFltModeCount = 3;

// Offset of the block's constant-zero word; unwired inputs that have no
// controller of their own read it.
inline constexpr int32_t kZeroSlotSource = 35;

enum class PoolBuffer : uint8_t { None, Delay, DrumPattern };
// When the palette offers a kind (its module button and its menu item).
enum class PaletteOffer : uint8_t { Never, OnFreeCell, WithDelayBuffer, WithDrumBuffer };
// The module popup of the menu bar that lists a kind, in menu order.
enum class ModulePopup : uint8_t { None, Basic, Controller, Audio };

// Icon resources, numbered as their sources in resources/icons are.
enum KindIcon : int32_t {
  kNoIcon = 0,
  kIconOsc = 110,
  kIconFilter = 114,
  kIconEnvelope = 115,
  kIconSpeaker = 119,
  kIconAdder = 120,
  kIconMultiplier = 121,
  kIconAmplifier = 123,
  kIconSampleHold = 124,
  kIconMixer = 125,
};

// What a controller's value means, after the formula its kind's step uses:
// the panel's tip shows it in Hz, dB or ms (the app has the formulas).
enum class ControllerUnit : uint8_t {
  None,
  Pitch,         // the oscillator's frequency: Curve(v) per frame of a 16-bit (or, low range, 24-bit) cycle
  GainQ15,       // v / 32768
  Gain4096,      // v / 4096
  Gain1024,      // v / 1024
  MixGain,       // Curve(v) / 65536
  OutputGain,    // Curve(v) / 8192
  EnvelopeTime,  // the envelope's full swing at Curve(v) a frame
  GlideTime,     // the glide's time constant, 2^22 / Curve(v) frames
  DelayTime,     // v + 1 frames, at least 1
};

// The values a controller's bar spans: most take any 16-bit value.
struct ControllerSpan {
  int32_t lowest = -32768;
  int32_t highest = 32767;
};
inline constexpr ControllerSpan kFullSpan{};

// The opcode of a kind that has no render step.
inline constexpr int32_t kNoOpcode = -1;

struct ModuleKind {
  const char* name;     // three characters; "---" is a number without a kind
  const char* caption;  // its menu item, nullptr: none
  ModulePopup popup;
  PaletteOffer offer;
  int32_t opcode;     // the opcode of mode 0; the modes follow it
  int32_t modeCount;  // 0: no mode (and no MODE line in a patch file)
  KindIcon icon;
  int32_t valueShift;  // the panel shows a controller's value shifted right by this
  PoolBuffer pool;
  bool patternEditWindow;
  // What the kind does, for the help window; nullptr for a number without a kind.
  const char* help;
  // Controllers 0..5 | inputs 0..4 | outputs 0..4. nullptr = absent (no
  // such element); "" = an element without a caption.
  const char* labels[kModuleLabelCount];
  // Offsets from the module's block: kZeroSlotSource or i + 1 (its own controller).
  int32_t inputSources[kInputCount] = {kZeroSlotSource, kZeroSlotSource, kZeroSlotSource, kZeroSlotSource,
                                       kZeroSlotSource};
  int32_t controllers[kControllerCount] = {};
  ControllerUnit units[kControllerCount] = {};
  ControllerSpan spans[kControllerCount] = {};
  // Its controllers are settings that no wire replaces: the panel offers no input.
  bool settingsOnly = false;
};

namespace module_kind_rows {

constexpr const char* x = nullptr;  // an absent label entry, so the rows line up
constexpr int32_t Z = kZeroSlotSource;
constexpr PaletteOffer F = PaletteOffer::OnFreeCell;
constexpr PaletteOffer D = PaletteOffer::WithDelayBuffer;
constexpr PaletteOffer P = PaletteOffer::WithDrumBuffer;
constexpr PoolBuffer kNoPool = PoolBuffer::None;
constexpr ModulePopup kBasic = ModulePopup::Basic;
constexpr ModulePopup kControl = ModulePopup::Controller;
constexpr ModulePopup kAudio = ModulePopup::Audio;
constexpr ModulePopup kNoPopup = ModulePopup::None;
constexpr ControllerUnit n = ControllerUnit::None;
constexpr ControllerUnit kHz = ControllerUnit::Pitch;
constexpr ControllerUnit kQ15 = ControllerUnit::GainQ15;
constexpr ControllerUnit kMs = ControllerUnit::EnvelopeTime;
constexpr ControllerUnit kMix = ControllerUnit::MixGain;
constexpr ControllerUnit kVol = ControllerUnit::OutputGain;

// A number without a kind: the palette offers it (types 8..11 aside) and it does nothing.
constexpr ModuleKind Unused(PaletteOffer offer) {
  return {"---", nullptr, kNoPopup, offer, kNoOpcode, 0, kNoIcon, 0, kNoPool, false, nullptr, {}};
}
constexpr ModuleKind kNever = Unused(PaletteOffer::Never);
constexpr ModuleKind kOffered = Unused(F);

// Per row: name, menu caption, popup, offer, opcode, modes, icon, value shift, pool, edit window, help;
// labels (controllers 0..5 | inputs 0..4 | outputs 0..4); default input sources; default controllers.
// Controllers not given start at zero. MIX's uncaptioned controller 5 starts at 26000 too, and only the
// first of OUT's three "Mid Vol" does.
// clang-format off
inline constexpr ModuleKind kModuleKinds[] = {
    /* 0 */ {"xxx", nullptr, kNoPopup, F, kNoOpcode, 0, kNoIcon, 0, kNoPool, false, "Deletes the selected module.", {}},
    /* 1 */ {"OSC", "OSC - Multifunction Oscilator", kBasic, F, Opcode::kOscillatorFirst, kOscWaveformCount,
             kIconOsc, 0, kNoPool, false,
             "Tone, LFO, clock and noise source. Six waveforms (sine, triangle, sawtooth, ramp, square, noise) "
             "chosen in the mode selector; the pitch follows Frequency plus FM1 and FM2 exponentially; PW and PWM "
             "set the square's width; SyncIn restarts the cycle and SyncOut sends a trigger at each new cycle. The"
             " L range runs 256 times slower, as an LFO.",
             {"Frequency", x, x, "DEPTH", "PW", x, "FM1", "FM2", x, "PWM", "SyncIn", "OUTPUT", x, x, x, "SyncOut"},
             {Z, Z, 3, 4, Z}, {22000, 0, 0, 32767, 0, 0}, {kHz, n, n, kQ15, n, n}},
    /* 2 */ {"VCF", "VCF - Voltage Controlled Filter", kBasic, F, Opcode::kVCF, 0, kIconFilter, 0, kNoPool, false,
             "Resonant filter with low-pass, high-pass and band-pass outputs at once. The cutoff follows its "
             "controller plus the two CUTOFF CTR inputs; RES sets the resonance.",
             {"CUTOFF FRQ.", x, "CUTOFF CTR1", "CUTOFF CTR2", "RES", x, "AUDIO", x, x, x, x, "LP-OUT", "HP-OUT",
              "BP-OUT", x, x},
             {Z, Z, Z, 4, Z}, {22000, 0, 0, 0, 16383, 0}},
    /* 3 */ {"FLT", "FLT Variable filter", kBasic, F, Opcode::kFilterFirst, kFltModeCount, kIconFilter, 0, kNoPool,
             false,
             "Filter with one output whose mode (low-pass, high-pass, band-pass) is chosen in the mode selector. "
             "The cutoff follows its controller plus the two CUTOFF CTR inputs; COLOR sets the feedback.",
             {"CUTOFF FRQ", x, "CUTOFF CTR1", "CUTOFF CTR2", "COLOR", x, "AUDIO", x, x, x, x, "Low-PASS", x, x, x, x},
             {Z, Z, Z, 4, Z}, {22000, 0, 0, 0, 8192, 0}},
    /* 4 */ {"VCA", "VCA - Voltage Controlled Amplifier", kBasic, F, Opcode::kVCA, 0, kIconAmplifier, 0, kNoPool, false,
             "Amplifier: AUDIO scaled by Amplitude and by the two AM inputs.",
             {"Amplitude", x, "AM 1", "AM 2", x, x, "AUDIO", x, x, x, x, "OUTPUT", x, x, x, x},
             {Z, Z, Z, Z, Z}, {}, {ControllerUnit::Gain4096}},
    /* 5 */ {"ADD", "ADD - 4 input Adder", kBasic, F, Opcode::kADD, 0, kIconAdder, 0, kNoPool, false,
             "Adds four values; an unwired value reads its controller.",
             {x, "Value 1", "Value 2", "Value 3", "Value 4", x, x, x, x, x, x, "OUTPUT", x, x, x, x},
             {1, 2, 3, 4, Z}, {32767, 0, 0, 0, 0, 0}},
    /* 6 */ {"MUL", "MUL - Ring Modulator", kBasic, F, Opcode::kMUL, 0, kIconMultiplier, 0, kNoPool, false,
             "Ring modulator: the product of its two values.",
             {x, "Value 1", "Value 2", x, x, x, x, x, x, x, x, "OUTPUT", x, x, x, x},
             {1, 2, Z, Z, Z}},
    // Its controllers hold small numbers: the panel's bars span them (ControllerSpan).
    /* 7 */ {"MID", "MID - MIDI to control", kControl, F, Opcode::kMID, 0, kNoIcon, 0, kNoPool, false,
             "MIDI to control: the note one voice plays, as a pitch for an oscillator's FM input (Frequency at 0 "
             "plays it in tune), its GATE, its velocity, the mod wheel and the pitch bend. Channel 0 hears every "
             "channel; MID modules on one channel share its notes, one Voice each. Transpose moves the note by "
             "semitones.",
              {"Channel", "Voice", "Transpose", x, x, x, x, x, x, x, x, "PITCH", "GATE", "VEL", "MOD", "BEND"},
              {Z, Z, Z, Z, Z}, {}, {}, {{0, 16}, {0, 7}, {-48, 48}, kFullSpan, kFullSpan, kFullSpan}, true},
    /* 8..11 */ kNever, kNever, kNever, kNever,
    /* 12 */ {"ENV", "ENV - Envelope", kControl, F, Opcode::kENV, 0, kIconEnvelope, 0, kNoPool, false,
             "Envelope. A rising GATE restarts it: an attack to the peak, a first decay down to the break point, "
             "then a second decay to zero; Amplitude scales it. The gate only starts it: there is no sustain but a"
             " second decay of 0.",
              {"Amplitude", "ATTACK", "DECAY 1", "BREAK POINT", "DECAY 2", x, x, x, x, x, "GATE", "OUTPUT", x, x, x, x},
              {1, 2, 3, 4, Z}, {32767, 28000, 28000, 0, 0, 0}, {kQ15, kMs, kMs, n, kMs, n}},
    /* 13 */ {"S/H", "S/H - Sample+Hold Gate", kControl, F, Opcode::kSampleHold, 0, kIconSampleHold, 0, kNoPool, false,
             "Sample and hold: takes INPUT at each rising edge of GATE and holds it.",
              {x, x, x, x, x, x, "INPUT", x, x, x, "GATE", "OUTPUT", x, x, x, x}},
    /* 14 */ {"GLI", "GLI - Portamento", kControl, F, Opcode::kGLI, 0, kNoIcon, 0, kNoPool, false,
             "Portamento: the output glides toward the input at the Follow Speed.",
              {x, x, "Follow Speed", x, x, x, "INPUT", x, x, x, x, "OUTPUT", x, x, x, x},
              {Z, 2, Z, Z, Z}, {}, {n, n, ControllerUnit::GlideTime}},
    /* 15 */ {"SWI", "SWI - Analog Switch", kControl, F, Opcode::kSWI, 0, kNoIcon, 0, kNoPool, false,
             "Switch: Input 2 while SWITCH is above 0, else Input 1.",
              {x, "Input 1", "Input 2", "SWITCH", x, x, x, x, x, x, x, "OUTPUT", x, x, x, x},
              {1, 2, Z, Z, Z}},
    // A SEQ's controllers hold step-sized values: the panel shows them in -16..15.
    /* 16 */ {"SEQ", "SEQ - 16 stage Sequencer", kControl, F, Opcode::kSEQ, 0, kNoIcon, 11, kNoPool, true,
             "16-step sequencer: each trigger on STEP moves to the next of Sequence Length steps and RESTART "
             "starts again; Res-Out marks the first step. Edit / Show opens its steps.",
              {"Sequence Length", x, x, x, x, x, x, x, x, "RESTART", "STEP", "OUTPUT", x, x, x, "Res-Out"}},
    /* 17 */ {"DRM", nullptr, kNoPopup, P, Opcode::kDRM, 0, kNoIcon, 0, PoolBuffer::DrumPattern, true,
             "Drum pattern player: each trigger reads the next step of a 4-track, 64-step pattern and sends a "
             "trigger on each track whose step is set. Edit / Show opens the pattern. One per patch.", {}},
    /* 18 */ {"PAT", nullptr, kNoPopup, F, kNoOpcode, 0, kNoIcon, 0, kNoPool, false,
             "Pattern module without a sound of its own: it does nothing.", {}},
    /* 19 */ {"SNG", nullptr, kNoPopup, F, kNoOpcode, 0, kNoIcon, 0, kNoPool, false,
             "Song module without a sound of its own: it does nothing.", {}},
    /* 20 */ {"CNT", "CNT - 5 stage counter", kControl, F, Opcode::kCNT, 0, kNoIcon, 0, kNoPool, false,
             "5-stage counter: its outputs divide the rate of TRIG by 2, 4, 8, 16 and 32; RESET sets them back.",
              {x, x, x, x, x, x, x, x, x, "RESET", "TRIG", "OUT 0", "OUT 1", "OUT 2", "OUT 3", "OUT 4"}},
    /* 21..23 */ kOffered, kOffered, kOffered,
    /* 24 */ {"CLP", "CLP - Clipper", kAudio, F, Opcode::kCLP, 0, kNoIcon, 0, kNoPool, false,
             "Clipper: limits INPUT to the Amplitude level.",
              {x, x, "Amplitude", x, x, x, "INPUT", x, x, x, x, "OUTPUT", x, x, x, x},
              {Z, 2, 3, Z, Z}, {0, 4096, 0, 0, 0, 0}, {n, n, ControllerUnit::Gain1024}},
    /* 25 */ {"---", nullptr, kNoPopup, F, kNoOpcode, 0, kNoIcon, 0, kNoPool, false, nullptr, {}, {Z, 2, Z, Z, Z}},
    /* 26 */ {"---", nullptr, kNoPopup, F, kNoOpcode, 0, kNoIcon, 0, kNoPool, false, nullptr, {}, {1, Z, Z, Z, Z}},
    /* 27..31 */ kOffered, kOffered, kOffered, kOffered, kOffered,
    /* 32 */ {"DLY", "DLY - Delay Line", kAudio, D, Opcode::kDLY, 0, kNoIcon, 0, PoolBuffer::Delay, false,
             "Delay line: an echo of up to 32768 samples (0.74 s) fed back by FeedBack and mixed with the Direct "
             "Sound. Four DLY and FLA modules at most.",
              {"Line Length", x, "FeedBack", "Direct Sound", x, x, "AUDIO", x, x, x, x, "OUTPUT", x, x, x, x},
              {Z, 2, 3, Z, Z}, {4096, 0, 8192, 0, 0, 0}, {ControllerUnit::DelayTime}},
    /* 33 */ {"FLA", "FLA - Flanger and Chorus", kAudio, D, Opcode::kFLA, 0, kNoIcon, 0, PoolBuffer::Delay, false,
             "Flanger and chorus: a delay of 1 to 4096 samples swept by MODULATION, mixed with the Direct Sound. "
             "Four DLY and FLA modules at most.",
              {x, x, "MODULATION", "Direct Sound", x, x, "AUDIO", x, x, x, x, "AUDIO", x, x, x, x},
              {Z, 2, 3, Z, Z}},
    /* 34 */ {"MIX", "MIX - Mixer", kAudio, F, Opcode::kMIX, 0, kIconMixer, 0, kNoPool, false,
             "Four-channel mixer: each input at its volume, the sum at MASTER VOL.",
              {"MASTER VOL", "Volume 1", "Volume 2", "Volume 3", "Volume 4", x, "", "", "", "", x, "OUTPUT", x, x, x,
               x},
              {Z, Z, Z, Z, Z}, {32767, 26000, 26000, 26000, 26000, 26000},
              {kMix, kMix, kMix, kMix, kMix}},
    /* 35 */ {"OUT", "OUT - Realtime audio Output", kAudio, F, Opcode::kOUT, 0, kIconSpeaker, 0, kNoPool, false,
             "The audio output: LEFT, CENTER and RIGHT at their volumes into the two channels you hear.",
              {x, "Left Vol", "Mid Vol", "Mid Vol", "Mid Vol", "Right Vol", "LEFT", "CENTER", "CENTER", "CENTER",
               "RIGHT", x, x, x, x, x},
              {Z, Z, Z, Z, Z}, {0, 0, 0, 26000, 0, 0}, {n, kVol, kVol, kVol, kVol, kVol}},
};
// clang-format on
static_assert(std::size(kModuleKinds) == kModuleTypeCount, "one row per type number");
constexpr bool EveryKindHasHelp() {
  for (const ModuleKind& kind : kModuleKinds)
    if (std::string_view(kind.name) != "---" && kind.help == nullptr) return false;
  return true;
}
static_assert(EveryKindHasHelp(), "a kind brings the text of its help");

}  // namespace module_kind_rows

using module_kind_rows::kModuleKinds;

// Every lookup takes a type 0..35; callers check numbers from outside first.
inline bool IsModuleType(int32_t type) { return type >= 0 && type < kModuleTypeCount; }

// First exact, case-sensitive match in type order, or -1.
constexpr ModuleType TypeOfName(std::string_view name) {
  for (ModuleType type = 0; type < kModuleTypeCount; ++type)
    if (name == kModuleKinds[type].name) return type;
  return -1;
}

// A number whose kind has no behaviour of its own ("---").
constexpr bool IsUnusedType(ModuleType type) { return std::string_view(kModuleKinds[type].name) == "---"; }

namespace ModuleTypeId {
// A name no row has does not compile.
consteval ModuleType Named(std::string_view name) {
  const ModuleType type = TypeOfName(name);
  if (type < 0) throw "no module kind has this name";
  return type;
}
inline constexpr ModuleType kNoModule = Named("xxx");
inline constexpr ModuleType kOSC = Named("OSC");
inline constexpr ModuleType kVCF = Named("VCF");
inline constexpr ModuleType kMID = Named("MID");
inline constexpr ModuleType kFLT = Named("FLT");
inline constexpr ModuleType kVCA = Named("VCA");
inline constexpr ModuleType kADD = Named("ADD");
inline constexpr ModuleType kMUL = Named("MUL");
inline constexpr ModuleType kENV = Named("ENV");
inline constexpr ModuleType kSampleHold = Named("S/H");
inline constexpr ModuleType kGLI = Named("GLI");
inline constexpr ModuleType kSWI = Named("SWI");
inline constexpr ModuleType kSEQ = Named("SEQ");
inline constexpr ModuleType kDRM = Named("DRM");
inline constexpr ModuleType kPAT = Named("PAT");
inline constexpr ModuleType kSNG = Named("SNG");
inline constexpr ModuleType kCNT = Named("CNT");
inline constexpr ModuleType kCLP = Named("CLP");
inline constexpr ModuleType kDLY = Named("DLY");
inline constexpr ModuleType kFLA = Named("FLA");
inline constexpr ModuleType kMIX = Named("MIX");
inline constexpr ModuleType kOUT = Named("OUT");
}  // namespace ModuleTypeId

constexpr const char* TypeName(ModuleType type) { return kModuleKinds[type].name; }
// nullptr when the entry (0..15) is absent.
constexpr const char* ModuleLabel(ModuleType type, int32_t entry) { return kModuleKinds[type].labels[entry]; }
constexpr int32_t DefaultInputSource(ModuleType type, int32_t input) { return kModuleKinds[type].inputSources[input]; }
constexpr ControllerSpan SpanOf(ModuleType type, int32_t controller) { return kModuleKinds[type].spans[controller]; }
constexpr int32_t DefaultController(ModuleType type, int32_t controller) {
  return kModuleKinds[type].controllers[controller];
}
// The opcode under which the render loop runs the type; mode must be a mode
// the type accepts (OSC: waveform 0..5 plus the range flag, FLT: 0..2). A
// kind without a step keeps its type number there, which runs nothing.
constexpr int32_t OpcodeOf(ModuleType type, int32_t mode) {
  const ModuleKind& kind = kModuleKinds[type];
  if (kind.opcode == kNoOpcode) return type;
  return kind.modeCount > 0 ? kind.opcode + (mode & kOscWaveformMask) : kind.opcode;
}
// Whether a patch file keeps the module's mode.
constexpr bool HasModes(ModuleType type) { return kModuleKinds[type].modeCount > 0; }
constexpr PoolBuffer PoolBufferOf(ModuleType type) { return kModuleKinds[type].pool; }
constexpr bool HasPatternEditWindow(ModuleType type) { return kModuleKinds[type].patternEditWindow; }

bool OutputExists(ModuleType type, int32_t output);
// Whether the panel offers input i: it has a caption or its paired controller i + 1 has one.
bool InputOffered(ModuleType type, int32_t input);
// Whether the panel offers controller c; a wire on the paired input c - 1
// replaces the value unless that input has a caption of its own.
bool ControllerOffered(ModuleType type, int32_t controller, bool pairedInputWired);
