// Saving and loading when the file system does not cooperate: a save that
// fails leaves the old file as it was and says why; a read error leaves the
// open patch alone.
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <optional>

#include "PatchFileTestSupport.h"
#include "file/ReplacementFile.h"

namespace {

namespace fs = std::filesystem;
using Kind = fs::file_type;

using PatchFileFailureTest = PatchModelTest;

constexpr char kOldText[] = "the user's earlier patch\n";

// Files may hold only a few bytes while it lives, as on a full disk; writes
// beyond the limit fail with EFBIG instead of raising SIGXFSZ.
struct FullDisk {
  FullDisk() {
    getrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit tiny{64, before.rlim_max};
    setrlimit(RLIMIT_FSIZE, &tiny);
  }
  ~FullDisk() { setrlimit(RLIMIT_FSIZE, &before); }
  rlimit before{};
};

long Entries(const fs::path& folder) { return std::distance(fs::directory_iterator(folder), fs::directory_iterator()); }

// A save that succeeds writes through links and keeps the file's
// permissions; one that fails says why and leaves the old file. Either way
// the name keeps its kind, and nothing is left behind: `entries` counts the
// old file and what the row made beside it.
TEST_F(PatchFileFailureTest, AFailedSaveLeavesTheOldFileAndSaysWhy) {
  enum Target { OldFile, LinkToOldFile, OnFullDisk, MissingFolder, Fifo, HardLinked, LongestName };
  const struct {
    const char* name;
    Target target;
    const char* reason;  // nullptr: the save succeeds
    Kind kind;
    long entries;
  } rows[] = {
      {.name = "old file", .target = OldFile, .reason = nullptr, .kind = Kind::regular, .entries = 1},
      {.name = "link chain", .target = LinkToOldFile, .reason = nullptr, .kind = Kind::symlink, .entries = 3},
      {.name = "full disk", .target = OnFullDisk, .reason = "File too large", .kind = Kind::regular, .entries = 1},
      {.name = "no folder",
       .target = MissingFolder,
       .reason = "No such file or directory",
       .kind = Kind::not_found,
       .entries = 1},
      {.name = "FIFO", .target = Fifo, .reason = "not a regular file", .kind = Kind::fifo, .entries = 2},
      {.name = "hard linked", .target = HardLinked, .reason = nullptr, .kind = Kind::regular, .entries = 2},
      {.name = "longest name", .target = LongestName, .reason = nullptr, .kind = Kind::regular, .entries = 2},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    messages.shown.clear();
    const TemporaryFolder temporary;
    const fs::path folder = temporary.path;
    const fs::path old = folder / "old.pch";
    std::ofstream(old) << kOldText;
    fs::permissions(old, fs::perms(0640));
    fs::path path = old;
    if (row.target == MissingFolder) path = folder / "missing" / "p.pch";
    if (row.target == Fifo) mkfifo((path = folder / "fifo.pch").c_str(), 0644);
    // The link stays whole: both names show the new patch.
    if (row.target == HardLinked) fs::create_hard_link(old, folder / "twin.pch");
    // 255 bytes, as long as a name can be: no room for anything longer beside it.
    if (row.target == LongestName) path = folder / (std::string(251, 'n') + ".pch");
    // Each link relative to its own folder, the second target shorter than the first.
    if (row.target == LinkToOldFile) {
      fs::create_directory(folder / "sub");
      fs::create_symlink("../old.pch", folder / "sub" / "a-longer-link-name.pch");
      fs::create_symlink("sub/a-longer-link-name.pch", path = folder / "link.pch");
    }
    PatchArea area;
    area.SetModuleAt(0, 0, kOSC);
    SetPath(area, path.string());
    {
      std::optional<FullDisk> full;
      if (row.target == OnFullDisk) full.emplace();
      area.SavePatch(&ownerWindow);
    }
    if (row.reason == nullptr) {
      EXPECT_TRUE(messages.shown.empty());
      EXPECT_EQ(ReadWholeFile((row.target == HardLinked ? folder / "twin.pch" : path).string()), SaveToText(area));
      EXPECT_EQ(fs::status(old).permissions(), fs::perms(0640));
    } else {
      const std::string expected = "Could not save the patch to " + path.string() + ": " + row.reason;
      EXPECT_EQ(messages.Texts(), std::vector<std::string>{expected});
      EXPECT_EQ(ReadWholeFile(old), kOldText);
    }
    EXPECT_EQ(fs::symlink_status(path).type(), row.kind);
    EXPECT_EQ(Entries(folder), row.entries);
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
    waitpid(child, &status, 0);
    EXPECT_EQ(status, 0);
  } else {
    EXPECT_TRUE(refused());
  }
  EXPECT_EQ(ReadWholeFile(old.string()), kOldText);
  EXPECT_EQ(Entries(temporary.path), 1);
}

// The last step can fail too: a name that became a folder after the file
// was created cannot be renamed over; nothing is left behind.
TEST_F(PatchFileFailureTest, ACommitThatCannotRenameFailsAndCleansUp) {
  const TemporaryFolder temporary;
  const fs::path folder = temporary.path;
  ReplacementFile file;
  ASSERT_TRUE(file.Create((folder / "p.pch").string()));
  fs::create_directory(folder / "p.pch");
  EXPECT_FALSE(file.Commit());
  EXPECT_EQ(errno, EISDIR);
  EXPECT_EQ(Entries(folder), 1);
}

TEST_F(PatchFileFailureTest, AReadErrorLeavesTheOpenPatchAlone) {
  const TemporaryFolder folder;
  const std::string huge = folder.path + "/huge.pch";
  std::ofstream(huge).close();
  fs::resize_file(huge, kMostPatchFileBytes + 1);
  const struct {
    const char* name;
    std::string path;
    int error;
  } rows[] = {
      {.name = "a file that cannot be read", .path = "/proc/self/mem", .error = EIO},
      {.name = "a file too large for a patch", .path = huge, .error = EFBIG},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    PatchArea area;
    area.SetModuleAt(3, 3, kVCA);
    SetPath(area, row.path);
    area.LoadPatch(&ownerWindow);
    EXPECT_EQ(area.lastLoadResult, LoadResult::CannotRead);
    EXPECT_EQ(area.lastLoadError, row.error);
    EXPECT_NE(area.ModuleAt(3, 3), nullptr);
    EXPECT_TRUE(messages.shown.empty());
  }
}

}  // namespace
