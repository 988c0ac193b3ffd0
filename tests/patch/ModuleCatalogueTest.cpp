// The module type catalogue: name lookups, which elements a panel offers and
// the documented defaults.
#include "PatchTestSupport.h"

namespace {

TEST(ModuleCatalogue, NameLookupTakesTheFirstExactMatch) {
  for (const TableRow& row : PatchTable("name"))
    EXPECT_EQ(TypeOfName(row.Text("name")), row.Int("type")) << row.Text("name");
}

TEST(ModuleCatalogue, PanelOffersLabelledElements) {
  for (const TableRow& row : PatchTable("outputs"))
    for (int32_t o = -1; o <= kOutputCount; ++o)
      EXPECT_EQ(OutputExists(TypeOfName(row.Text("name")), o),
                o >= 0 && o < kOutputCount && row.Text("outputs")[o] == '1')
          << row.Text("name") << o;
  for (int32_t i = 0; i < kInputCount; ++i)
    EXPECT_EQ(std::pair(InputOffered(kMIX, i), InputOffered(kADD, i)), std::pair(i < 4, i < 4)) << i;
  for (const TableRow& row : PatchTable("offered")) {
    SCOPED_TRACE(row.Text("name"));
    EXPECT_EQ(ControllerOffered(TypeOfName(row.Text("type")), row.Int("controller"), false), row.Int("unwired") == 1);
    EXPECT_EQ(ControllerOffered(TypeOfName(row.Text("type")), row.Int("controller"), true), row.Int("wired") == 1);
  }
}

// Every unwired input reads the zero slot or its own paired controller. The
// panel shows raw values but for a SEQ's steps, which it shows in -16..15.
TEST(ModuleCatalogue, DefaultSourcesControllersAndShownValues) {
  for (ModuleType type = 0; type < kModuleTypeCount; ++type) {
    EXPECT_EQ(32767 >> kModuleKinds[type].valueShift, type == kSEQ ? 15 : 32767) << type;
    for (int32_t i = 0; i < kInputCount; ++i)
      EXPECT_TRUE(DefaultInputSource(type, i) == kZeroSlotSource || DefaultInputSource(type, i) == i + 1) << type << i;
  }
  EXPECT_EQ((Values{DefaultInputSource(kADD, 3), DefaultInputSource(25, 1), DefaultInputSource(26, 0)}),
            (Values{4, 2, 1}));
  for (const TableRow& row : PatchTable("default"))
    EXPECT_EQ(DefaultController(TypeOfName(row.Text("type")), row.Int("controller")), row.Int("value"))
        << row.Text("name");
}

}  // namespace
