// The module type catalogue: name lookups, which elements a panel offers and
// the documented defaults.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "patch/ModuleCatalogue.h"

namespace {

using namespace ModuleTypeId;

TEST(ModuleCatalogue, NameLookupTakesTheFirstExactMatch) {
  const std::pair<const char*, ModuleType> cases[] = {{"xxx", 0},           {"---", 7},    {"OSC", kOSC},
                                                      {"S/H", kSampleHold}, {"OUT", kOUT}, {"osc", -1},
                                                      {"OSC ", -1},         {"OS", -1},    {"", -1}};
  for (const auto& [name, type] : cases) EXPECT_EQ(TypeOfName(name), type) << '"' << name << '"';
}

// A wire on the paired input replaces the controller, unless that input has a
// caption; an empty caption is a caption, and an uncaptioned input is offered
// through its controller.
TEST(ModuleCatalogue, PanelOffersLabelledElements) {
  const struct {
    const char* name;
    ModuleType type;
    const char* outputs;  // '1' where output o exists
  } outputs[] = {
      {.name = "OSC", .type = kOSC, .outputs = "10001"}, {.name = "VCF", .type = kVCF, .outputs = "11100"},
      {.name = "MUL", .type = kMUL, .outputs = "10000"}, {.name = "CNT", .type = kCNT, .outputs = "11111"},
      {.name = "DRM", .type = kDRM, .outputs = "00000"}, {.name = "OUT", .type = kOUT, .outputs = "00000"},
  };
  for (const auto& row : outputs)
    for (int32_t o = -1; o <= kOutputCount; ++o)
      EXPECT_EQ(OutputExists(row.type, o), o >= 0 && o < kOutputCount && row.outputs[o] == '1') << row.name << o;
  for (int32_t i = 0; i < kInputCount; ++i) {
    EXPECT_EQ(InputOffered(kMIX, i), i < 4) << i;
    EXPECT_EQ(InputOffered(kADD, i), i < 4) << i;
  }
  const struct {
    const char* name;
    ModuleType type;
    int32_t controller;
    bool unwired, wired;
  } controllers[] = {
      {.name = "OSC captioned input", .type = kOSC, .controller = 0, .unwired = true, .wired = true},
      {.name = "OSC wire replaces", .type = kOSC, .controller = 3, .unwired = true, .wired = false},
      {.name = "OSC captioned input 4", .type = kOSC, .controller = 4, .unwired = true, .wired = true},
      {.name = "OSC no controller", .type = kOSC, .controller = 1, .unwired = false, .wired = false},
      {.name = "ADD wire replaces", .type = kADD, .controller = 1, .unwired = true, .wired = false},
      {.name = "ENV wire replaces", .type = kENV, .controller = 4, .unwired = true, .wired = false},
      {.name = "OUT captioned input", .type = kOUT, .controller = 5, .unwired = true, .wired = true},
      {.name = "MIX empty caption", .type = kMIX, .controller = 1, .unwired = true, .wired = true},
      {.name = "past the last", .type = kOSC, .controller = kControllerCount, .unwired = false, .wired = false},
      {.name = "negative", .type = kOSC, .controller = -1, .unwired = false, .wired = false},
  };
  for (const auto& row : controllers) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(ControllerOffered(row.type, row.controller, false), row.unwired);
    EXPECT_EQ(ControllerOffered(row.type, row.controller, true), row.wired);
  }
}

// Every unwired input reads the zero slot or its own paired controller. MIX's
// uncaptioned controller 5 starts like the volumes; of OUT's three "Mid Vol"
// only the first does.
TEST(ModuleCatalogue, DefaultSourcesAndControllers) {
  for (ModuleType type = 0; type < kModuleTypeCount; ++type)
    for (int32_t i = 0; i < kInputCount; ++i)
      EXPECT_TRUE(DefaultInputSource(type, i) == kZeroSlotSource || DefaultInputSource(type, i) == i + 1) << type << i;
  EXPECT_EQ(DefaultInputSource(kADD, 3), 4);
  EXPECT_EQ(DefaultInputSource(25, 1), 2);
  EXPECT_EQ(DefaultInputSource(26, 0), 1);
  const struct {
    const char* name;
    ModuleType type;
    int32_t controller, value;
  } controllers[] = {
      {.name = "MIX uncaptioned", .type = kMIX, .controller = 5, .value = 26000},
      {.name = "OUT first", .type = kOUT, .controller = 2, .value = 0},
      {.name = "OUT first Mid Vol", .type = kOUT, .controller = 3, .value = 26000},
      {.name = "OUT second Mid Vol", .type = kOUT, .controller = 4, .value = 0},
      {.name = "CLP", .type = kCLP, .controller = 1, .value = 4096},
      {.name = "DLY", .type = kDLY, .controller = 2, .value = 8192},
      {.name = "ENV", .type = kENV, .controller = 1, .value = 28000},
  };
  for (const auto& row : controllers) EXPECT_EQ(DefaultController(row.type, row.controller), row.value) << row.name;
}

}  // namespace
