// Patches survive load -> save -> load: the same text and, rendered from the
// same engine start, the same sound. Also the file-level entries LoadPatch
// and SavePatch.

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

TEST_F(PatchRoundTripTest, SaveAndLoadThroughFilePath) {
  const TemporaryFolder folder;
  // A name with white space and a keyword in it: the NAME line holds it as one word.
  const std::string path = folder.path + "/my TRACK 9.pch";
  PatchArea area;
  SetPath(area, path);
  for (const char* step : {"Set 0,0 OSC", "Set 4,0 OUT", "Wire 0,0,0 4,0,0"}) Apply(area, step);
  area.SavePatch();
  const std::string written = ReadWholeFile(path);
  EXPECT_EQ(written, SaveToText(area));
  EXPECT_NE(written.find("\nNAME my_TRACK_9.pch\n"), std::string::npos);

  PatchArea loaded;
  SetPath(loaded, path);
  // The saved file, then (the file gone after the first) no file, and a
  // path without its terminator: these name no file and leave the patch alone.
  for (const auto& [result, error] :
       {std::pair{LoadResult::Loaded, 0}, {LoadResult::CannotOpen, ENOENT}, {LoadResult::CannotOpen, ENAMETOOLONG}}) {
    SCOPED_TRACE(error);
    if (error == ENAMETOOLONG) std::fill(std::begin(loaded.filePath), std::end(loaded.filePath), 'a');
    loaded.LoadPatch(&ownerWindow);
    EXPECT_EQ(std::pair(loaded.lastLoadResult, loaded.lastLoadError), std::pair(result, error));
    const std::string text = SaveToText(loaded);
    EXPECT_EQ(text.substr(text.find("{{{PATCH")), written.substr(written.find("{{{PATCH")));
    std::remove(path.c_str());
  }
  EXPECT_TRUE(messages.shown.empty());
  loaded.SavePatch(&ownerWindow);
  EXPECT_EQ(messages.Texts(), std::vector<std::string>{"Could not save the patch: the file name is too long"});
}

// Only a file that loads counts as opened. One that cannot be read gives the
// earlier binding back; one with a load error leaves the patch bound to no
// file, so that Save asks for a name.
TEST_F(PatchRoundTripTest, OpenChosenFileSaysWhetherTheFileOpened) {
  const TemporaryFolder folder;
  const std::string before = folder.path + "/before.pch", chosen = folder.path + "/chosen.pch";
  // A patch, a load error and no such file: what OpenChosenFile returns and the file then bound.
  for (const auto& [text, result, boundTo] :
       {std::tuple<const char*, int32_t, std::string>{"FILETYPE PCH\n", 1, chosen},
        {"PATCHSIZE 99,24\n", 0, ""},
        {nullptr, 0, before}}) {
    SCOPED_TRACE(boundTo);
    std::remove(chosen.c_str());
    if (text != nullptr) std::ofstream(chosen) << text;
    PatchArea area;
    SetPath(area, before);
    const FileBinding binding = area.Binding();
    SetPath(area, chosen);
    EXPECT_EQ(area.OpenChosenFile(&ownerWindow, binding), result);
    EXPECT_EQ(std::string(area.filePath), boundTo);
  }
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
