// Saving and loading when the file system does not cooperate: a save that
// fails leaves the old file as it was and says why; a read error leaves the
// open patch alone.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <filesystem>

#include "PatchFileTestSupport.h"
#include "file/ReplacementFile.h"

namespace {

namespace fs = std::filesystem;

using PatchFileFailureTest = PatchModelTest;

constexpr char kOldText[] = "the user's earlier patch\n";

long Entries(const fs::path& folder) { return std::distance(fs::directory_iterator(folder), fs::directory_iterator()); }

// A save that succeeds writes through links and keeps the file's
// permissions; one that fails says why and leaves the old file.
TEST_F(PatchFileFailureTest, AFailedSaveLeavesTheOldFileAndSaysWhy) {
  for (const TableRow& row : ReadTable(VARNOTEK_FAILED_SAVES)) {
    SCOPED_TRACE(row.Text("name"));
    messages.shown.clear();
    const TemporaryFolder temporary;
    const fs::path folder = temporary.path;
    std::ofstream(folder / "old.pch") << kOldText;
    fs::permissions(folder / "old.pch", fs::perms(0640));
    const auto expand = [](std::string text) {
      for (size_t at; (at = text.find("%N")) != std::string::npos;) text.replace(at, 2, 251, 'n');
      return text;
    };
    const auto shell = [&](const std::string& key) {
      return std::system(("cd '" + temporary.path + "' && " + expand(row.Has(key) ? row.Text(key) : "true")).c_str());
    };
    ASSERT_EQ(shell("before"), 0);
    const fs::path path = folder / expand(row.Text("path"));
    PatchArea area;
    area.SetModuleAt(0, 0, kOSC);
    SetPath(area, path.string());
    // A full disk: files may hold only a few bytes during the save; writes
    // beyond the limit fail with EFBIG instead of raising SIGXFSZ.
    rlimit before{};
    getrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit during{row.Has("full") ? 64 : before.rlim_cur, before.rlim_max};
    setrlimit(RLIMIT_FSIZE, &during);
    const int32_t saved = area.SavePatch(&ownerWindow);
    setrlimit(RLIMIT_FSIZE, &before);
    // Saved, the patch is unchanged: the save question depends on it.
    EXPECT_EQ(std::pair(saved, area.IsChanged()), std::pair(row.Has("reason") ? 0 : 1, row.Has("reason")));
    if (!row.Has("reason")) {
      EXPECT_TRUE(messages.shown.empty());
      EXPECT_EQ(ReadWholeFile((row.Has("shows") ? folder / row.Text("shows") : path).string()), SaveToText(area));
      EXPECT_EQ(fs::status(folder / "old.pch").permissions(), fs::perms(0640));
    } else {
      const std::string expected = "Could not save the patch to " + path.string() + ": " + row.Text("reason");
      EXPECT_EQ(messages.Texts(), std::vector<std::string>{expected});
      EXPECT_EQ(ReadWholeFile(folder / "old.pch"), kOldText);
    }
    EXPECT_EQ(shell("after"), 0) << row.Text("after");
    EXPECT_EQ(Entries(folder), row.Int("entries"));
  }
}

// Renaming needs only the folder's permission: a read-only file is refused
// as a plain write would be, and stays as it was. Root may write anything,
// so as root the file is nobody's and the save runs in a child that became nobody.
TEST_F(PatchFileFailureTest, AFileTheUserMayNotWriteIsNotReplaced) {
  const TemporaryFolder temporary;
  const fs::path old = fs::path(temporary.path) / "old.pch";
  std::ofstream(old) << kOldText;
  fs::permissions(temporary.path, fs::perms::all);
  PatchArea area;
  SetPath(area, old.string());
  fs::permissions(old, fs::perms(0444));
  constexpr uid_t kNobody = 65534;
  const auto refused = [&] {
    messages.shown.clear();
    area.SavePatch(&ownerWindow);
    const std::string expected = "Could not save the patch to " + old.string() + ": Permission denied";
    return messages.Texts() == std::vector<std::string>{expected};
  };
  if (geteuid() == 0) {
    ASSERT_EQ(chown(old.c_str(), kNobody, kNobody), 0);
    const pid_t child = fork();
    if (child == 0) _exit(setgid(kNobody) == 0 && setuid(kNobody) == 0 && refused() ? 0 : 1);
    int status = -1;
    EXPECT_TRUE(waitpid(child, &status, 0) == child && status == 0);
  } else {
    EXPECT_TRUE(refused());
  }
  EXPECT_EQ(ReadWholeFile(old.string()), kOldText);
  EXPECT_EQ(Entries(temporary.path), 1);
}

// The last step can fail too: a name that became a folder after the file
// was created cannot be renamed over; nothing is left behind.
TEST_F(PatchFileFailureTest, ACommitThatCannotRenameFailsAndCleansUp) {
  const TemporaryFolder folder;
  ReplacementFile file;
  ASSERT_TRUE(file.Create(folder.path + "/p.pch"));
  fs::create_directory(folder.path + "/p.pch");
  EXPECT_FALSE(file.Commit());
  EXPECT_EQ(errno, EISDIR);
  EXPECT_EQ(Entries(folder.path), 1);
}

TEST_F(PatchFileFailureTest, AReadErrorLeavesTheOpenPatchAlone) {
  const TemporaryFolder folder;
  const std::string huge = folder.path + "/huge.pch";
  std::ofstream(huge).close();
  // A file that cannot be read, one too large for a patch, and one of the
  // largest size a patch may have, which is read but holds no patch.
  for (const auto& [path, bytes, result, error] :
       {std::tuple<std::string, size_t, LoadResult, int>{"/proc/self/mem", 0, LoadResult::CannotRead, EIO},
        {huge, kMostPatchFileBytes + 1, LoadResult::CannotRead, EFBIG},
        {huge, kMostPatchFileBytes, LoadResult::NotAPatch, 0}}) {
    SCOPED_TRACE(bytes);
    if (bytes > 0) fs::resize_file(huge, bytes);  // sparse: cheap however large
    PatchArea area;
    area.SetModuleAt(3, 3, kVCA);
    SetPath(area, path);
    area.LoadPatch(&ownerWindow);
    EXPECT_EQ(std::pair(area.lastLoadResult, area.lastLoadError), std::pair(result, error));
    EXPECT_NE(area.ModuleAt(3, 3), nullptr);
    EXPECT_TRUE(messages.shown.empty());
  }
}

}  // namespace
