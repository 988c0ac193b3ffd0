// The reader, by its fixtures: each fixtures/NAME.pch loads into what
// NAME.out shows, the messages raised ("! " lines) and then the patch as the
// writer writes it. A load error leaves an empty patch and empty pools.
// VARNOTEK_REGENERATE=1 rewrites the .out files after an intended change.

#include <cstdlib>
#include <filesystem>

#include "PatchFileTestSupport.h"

namespace {

namespace fs = std::filesystem;

using PatchReaderTest = PatchModelTest;

TEST_F(PatchReaderTest, EachFixtureLoadsIntoItsOutput) {
  int32_t fixtures = 0;
  for (const auto& entry : fs::directory_iterator(VARNOTEK_PATCH_FIXTURES)) {
    if (entry.path().extension() != ".pch") continue;
    SCOPED_TRACE(entry.path().filename().string());
    ++fixtures;
    ResetEngine();
    messages.shown.clear();
    // What was open before: a module chosen as wire source, and a drum step in a bank no fixture names.
    PatchArea area;
    area.SetModuleAt(20, 20, kVCA);
    area.Select(20, 20);
    area.BeginConnection(0);
    SetDrumByte(DrumByteOffset(0, 7, 1, 1), 1);
    const LoadResult result = LoadText(area, ReadWholeFile(entry.path().string()));

    std::string shown;
    for (const ShownMessage& m : messages.shown) {
      shown += "! " + m.text + "\n";
      if (m.text.starts_with("Internal")) continue;  // the patch model's own, not the reader's
      EXPECT_EQ(std::pair(m.icon, m.owner), std::pair(MessageIcon::Warning, static_cast<void*>(&ownerWindow)));
    }
    shown += SaveToText(area);
    const fs::path out = fs::path(entry.path()).replace_extension(".out");
    if (std::getenv("VARNOTEK_REGENERATE") != nullptr) std::ofstream(out, std::ios::binary) << shown;
    EXPECT_EQ(shown, ReadWholeFile(out.string()));
    EXPECT_EQ(result == LoadResult::LoadError, shown.starts_with("! Load-Error: "));
    if (result != LoadResult::LoadError) continue;
    int32_t drumBytesSet = 0;
    for (int32_t at = 0; at < kDrumBufferCount * kDrumBufferBytes; ++at) drumBytesSet += GetDrumByte(at) != 0;
    // Messages, modules, free blocks, pool buffers, drum bytes set, cursor and wire source.
    EXPECT_EQ((Values{static_cast<int32_t>(messages.shown.size()), CountModules(area), CountFreeBlocks(),
                      DelayBufAvailable() && DRMBufferAvailable(), delayBufInUse[0], drumBytesSet, area.CursorX(),
                      area.CursorY(), area.ConnectSourceOutput()}),
              (Values{1, 0, kDspBlockCount, true, 0, 0, 0, 0, -1}));
  }
  EXPECT_GE(fixtures, 61);
}

}  // namespace
