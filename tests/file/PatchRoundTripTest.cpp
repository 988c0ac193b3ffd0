// Patches survive load -> save -> load: the same text and, rendered from the
// same engine start, the same sound; also through the file.

#include <sys/stat.h>
#if defined(_WIN32)
#include <io.h>
#endif

#include <algorithm>
#include <cerrno>
#include <filesystem>

#include "PatchFileTestSupport.h"
#include "dsp/RenderBuffer.h"

namespace {

using PatchRoundTripTest = PatchModelTest;

std::vector<int16_t> Render() {
  std::vector<int16_t> samples(2 * 6000);
  RenderFrames(samples.data(), 6000);
  return samples;
}

// Every fixture that loads, among them one with values beyond 16 bits as
// only a file can hold, and every example.
TEST_F(PatchRoundTripTest, PatchesKeepTextAndSound) {
  int32_t patches = 0;
  for (const char* folder : {VARNOTEK_PATCH_FIXTURES, VARNOTEK_EXAMPLES_DIR})
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      if (entry.path().extension() != ".pch") continue;
      SCOPED_TRACE(entry.path().string());
      std::string saved;
      std::vector<int16_t> sound;
      ResetEngine();
      {
        PatchArea first;
        if (LoadText(first, ReadWholeFile(entry.path().string())) != LoadResult::Loaded) continue;
        saved = SaveToText(first);
        sound = Render();
      }  // its pool buffers go back before the second load needs them
      ResetEngine();
      messages.shown.clear();
      PatchArea second;
      ASSERT_EQ(LoadText(second, saved), LoadResult::Loaded);
      EXPECT_EQ(SaveToText(second), saved);
      EXPECT_TRUE(Render() == sound);
      EXPECT_TRUE(messages.shown.empty());
      ++patches;
    }
  EXPECT_GE(patches, 36);
}

// Saved and loaded again through filePath; a path without its terminator
// names no file, is read as none and leaves the patch alone.
TEST_F(PatchRoundTripTest, SaveAndLoadThroughFilePath) {
  const TemporaryFolder folder;
  PatchArea area, loaded;
  SetPath(area, folder.path + "/my TRACK 9.pch");
  SetPath(loaded, area.filePath);
  for (const char* step : {"Set 0,0 OSC", "Set 4,0 OUT", "Wire 0,0,0 4,0,0"}) Apply(area, step);
  EXPECT_EQ(area.SavePatch(), 1);
  loaded.LoadPatch(&ownerWindow);
  EXPECT_EQ(ReadWholeFile(area.filePath), SaveToText(area));
  EXPECT_EQ(SaveToText(loaded), SaveToText(area));
  std::fill(std::begin(loaded.filePath), std::end(loaded.filePath), 'a');
  loaded.LoadPatch(&ownerWindow);
  EXPECT_EQ(std::pair(loaded.lastLoadResult, loaded.lastLoadError), std::pair(LoadResult::CannotOpen, ENAMETOOLONG));
  EXPECT_EQ(CountModules(loaded), 2);
  EXPECT_TRUE(messages.shown.empty());
  loaded.SavePatch(&ownerWindow);
  EXPECT_EQ(messages.Texts(), std::vector<std::string>{"Could not save the patch: the file name is too long"});
}

#if defined(_WIN32)
// Replacing by a move ignores the read-only attribute: it is checked first,
// and the file is refused as a plain write would be.
TEST_F(PatchRoundTripTest, AReadOnlyFileIsNotReplaced) {
  const TemporaryFolder folder;
  const std::string path = folder.path + "\\p.pch";
  std::ofstream(path) << "old";
  _chmod(path.c_str(), _S_IREAD);
  PatchArea area;
  SetPath(area, path);
  EXPECT_EQ(area.SavePatch(&ownerWindow), 0);
  EXPECT_EQ(messages.Texts(), std::vector<std::string>{"Could not save the patch to " + path + ": Permission denied"});
  EXPECT_EQ(ReadWholeFile(path), "old");
  _chmod(path.c_str(), _S_IREAD | _S_IWRITE);  // so that the folder can go
}
#endif

}  // namespace
