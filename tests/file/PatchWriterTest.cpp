// The writer's NAME word, wires named by where their sources stand, and
// which edits count as changes. Drum banks and reading are in the fixtures.

#include "PatchFileTestSupport.h"
#include "patch/EditHistory.h"

namespace {

using PatchWriterTest = PatchModelTest;

// NAME is the file's name without the folders of either system's paths, its
// white space made '_', so that the reader takes it as one word.
TEST_F(PatchWriterTest, NameIsTheFilesNameAsOneWord) {
  for (const auto& [path, name] : {std::pair<std::string, std::string>{"C:\\patches\\demo.pch", "demo.pch"},
                                   {"/a b/my TRACK\t9\r.pch", "my_TRACK_9_.pch"},
                                   {"", ""}}) {
    SCOPED_TRACE(path);
    EXPECT_NE(PieceText({}, path.c_str(), path.size() + 1).find("\nNAME " + name + "\n{{{PATCH"), std::string::npos);
  }
}

// A moved module's wires are written from where it stands now; a DRM that
// found no drum buffer is not written (the reading of wires to later modules
// is a fixture's).
TEST_F(PatchWriterTest, WiresNameTheSourcesWhereTheyStandNow) {
  PatchArea area;
  for (const char* step : {"Set 0,0 CNT", "Set 10,0 OUT", "Set 20,0 DRM", "Set 24,0 DRM", "Wire 0,0,3 10,0,4"})
    Apply(area, step);
  ASSERT_NE(area.ModuleAt(24, 0), nullptr);
  area.Select(0, 0);
  ASSERT_EQ(area.MoveSelected(20, 12), 1);
  const std::string text = SaveToText(area);
  EXPECT_NE(text.find("{{{MODULE 10,0,OUT\nCONTROLLERS 0,0,0,26000,0,0\nINPUT 4,20,12,3\n}}}MODULE\n{{{MODULE 20,0,DRM"
                      "\nCONTROLLERS 0,0,0,0,0,0\n}}}MODULE\n{{{MODULE 20,12,CNT\n"),
            std::string::npos)
      << text;
}

// The save question depends on it.
// Undo finds the saved patch again and redo the edit, exactly as Save writes them.
TEST_F(PatchWriterTest, EveryEditOfWhatSaveWritesChangesThePatchAndIsUndone) {
  for (const TableRow& row : ReadTable(VARNOTEK_EDITS)) {
    SCOPED_TRACE(row.Text("name"));
    ResetEngine();
    PatchArea area;
    for (const char* step :
         {"Set 0,0 OSC", "Set 4,0 SEQ", "Set 8,0 DRM", "Set 12,0 OUT", "Wire 0,0,0 12,0,1", "Wire 4,0,4 0,0,4"})
      Apply(area, step);
    area.MarkUnchanged();
    EditHistory history;
    history.Reset(area);
    const std::string saved = PatchText(area);
    area.Select(row.Ints("selected")[0], row.Ints("selected")[1]);
    if (row.Has("edit")) Apply(area, row.Text("edit"));
    for (const char* step : {"Select 0,0", "Begin 0", "Down 1"}) Apply(area, step);
    EXPECT_EQ(area.IsChanged(), row.Has("edit"));
    const std::string edited = PatchText(area);
    EXPECT_EQ(history.Undo(area), row.Has("edit"));
    EXPECT_EQ(PatchText(area), saved);
    EXPECT_FALSE(area.IsChanged());
    EXPECT_EQ(history.Redo(area), row.Has("edit"));
    EXPECT_EQ(PatchText(area), edited);
  }
}

}  // namespace
