// The replacement file's steps and paths, the same on every system; the
// system calls behind them are in posix/ and win32/.
#include "file/ReplacementFile.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>

#include "file/ReplacementPlatform.h"

namespace {

namespace fs = std::filesystem;

constexpr int kNameAttempts = 100;

fs::path FolderOf(const std::string& path) {
  const fs::path folder = fs::path(path).parent_path();
  return folder.empty() ? fs::path(".") : folder;
}

// Follows a chain of symlinks to the path they end at, which may not exist
// yet. Relative links are taken from the folder of the link.
std::string FollowLinks(std::string path) {
  for (int hop = 0; hop < 40; ++hop) {
    std::string target;
    if (!replacement_platform::ReadLink(path, target)) return path;
    path = fs::path(target).is_absolute() ? target : (FolderOf(path) / target).string();
  }
  return path;
}

// A name in the target's folder that no one else uses: hidden, short (a
// target's name may be as long as a name can be, and the temporary name
// must fit wherever it does), with a random part, opened exclusively.
int CreateBeside(const std::string& finalPath, std::string& temporaryPath) {
  static unsigned counter = 0;
  const fs::path folder = FolderOf(finalPath);
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    const unsigned mix =
        replacement_platform::ProcessId() * 2654435761u ^ replacement_platform::ClockTicks() ^ (++counter * 40503u);
    char name[32];
    std::snprintf(name, sizeof name, ".varnotek-%08x.tmp", mix);
    temporaryPath = (folder / name).string();
    const int descriptor = replacement_platform::CreateNew(temporaryPath);
    if (descriptor >= 0 || errno != EEXIST) return descriptor;
  }
  return -1;
}

}  // namespace

bool ReplacementFile::Create(const std::string& target) {
  Discard();
  finalPath_ = FollowLinks(target);
  // The rename needs only the folder's permission; the user must not be
  // able to replace a file that a plain write would be refused.
  if (!replacement_platform::MayReplace(finalPath_, inPlace_)) return false;
  descriptor_ = CreateBeside(finalPath_, temporaryPath_);
  if (descriptor_ < 0) temporaryPath_.clear();
  return descriptor_ >= 0;
}

bool ReplacementFile::Commit() {
  if (descriptor_ < 0) {
    errno = EBADF;
    return false;
  }
  replacement_platform::KeepMode(finalPath_, descriptor_);
  const bool written = replacement_platform::Flush(descriptor_);
  int error = errno;
  const bool closed = replacement_platform::Close(descriptor_);
  if (written && !closed) error = errno;
  descriptor_ = -1;
  // A rename would split a hard link and take another user's file over:
  // such a file is written in place now that the new text is whole beside it.
  if (written && closed && inPlace_) {
    const bool copied = replacement_platform::CopyInto(temporaryPath_, finalPath_);
    error = errno;
    Discard();
    errno = error;
    return copied;
  }
  if (written && closed && replacement_platform::MoveOver(temporaryPath_, finalPath_)) {
    temporaryPath_.clear();
    replacement_platform::SyncFolder(FolderOf(finalPath_).string());
    return true;
  }
  if (written && closed) error = errno;
  Discard();
  errno = error;
  return false;
}

void ReplacementFile::Discard() {
  const int error = errno;
  if (descriptor_ >= 0) replacement_platform::Close(descriptor_);
  descriptor_ = -1;
  if (!temporaryPath_.empty()) replacement_platform::Remove(temporaryPath_);
  temporaryPath_.clear();
  errno = error;
}
