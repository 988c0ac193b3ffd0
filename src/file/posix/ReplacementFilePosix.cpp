// The replacement file's system calls on Linux and other POSIX systems.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <ctime>

#include "file/ReplacementFile.h"
#include "file/ReplacementPlatform.h"

TargetKind KindOfTarget(const std::string& path) {
  struct stat status {};
  if (stat(path.c_str(), &status) != 0) return TargetKind::Missing;
  return S_ISREG(status.st_mode) ? TargetKind::Regular : TargetKind::Other;
}

namespace replacement_platform {

bool ReadLink(const std::string& path, std::string& target) {
  char text[PATH_MAX];
  // readlink does not end its text with a null, so the returned length bounds the copy.
  const ssize_t length = readlink(path.c_str(), text, sizeof text - 1);
  if (length < 0) return false;
  target.assign(text, static_cast<size_t>(length));
  return true;
}

bool MayReplace(const std::string& path, bool& inPlace) {
  inPlace = false;
  struct stat existing {};
  // A missing target needs no permission of its own; stat also follows links, as FollowLinks
  // already did.
  if (stat(path.c_str(), &existing) != 0) return true;  // a new file
  // AT_EACCESS tests as the effective user, the same one geteuid gives below.
  if (faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0) return false;
  // Either case makes Commit copy into the file instead of renaming over it.
  inPlace = existing.st_nlink > 1 || existing.st_uid != geteuid();
  return true;
}

uint32_t ProcessId() { return static_cast<uint32_t>(getpid()); }
// Whole seconds only, so two runs in one second can match here; the process id and the counter in
// CreateBeside keep such names apart.
uint32_t ClockTicks() { return static_cast<uint32_t>(std::time(nullptr)); }

// O_EXCL fails with EEXIST on a taken name, which makes CreateBeside try another; the umask trims
// 0666.
int CreateNew(const std::string& path) { return open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666); }

// A new file keeps the umask's permissions.
void KeepMode(const std::string& target, int descriptor) {
  struct stat replaced {};
  // 07777 keeps the permission, setuid, setgid and sticky bits and drops the file-type bits of
  // st_mode.
  if (stat(target.c_str(), &replaced) == 0) fchmod(descriptor, replaced.st_mode & 07777);
}

bool Flush(int descriptor) { return fsync(descriptor) == 0; }
bool Close(int descriptor) { return close(descriptor) == 0; }

bool CopyInto(const std::string& source, const std::string& target) {
  const int from = open(source.c_str(), O_RDONLY | O_CLOEXEC);
  const int to = open(target.c_str(), O_WRONLY | O_CLOEXEC);
  bool copied = from >= 0 && to >= 0;
  off_t length = 0;
  char chunk[64 * 1024];
  // The loop stops at end of file (got is 0), at a read error or at a short write.
  while (copied) {
    const ssize_t got = read(from, chunk, sizeof chunk);
    if (got == 0) break;
    copied = got > 0 && write(to, chunk, static_cast<size_t>(got)) == got;
    length += got > 0 ? got : 0;
  }
  // Cutting the file to the copied length drops the tail of a longer old text.
  copied = copied && ftruncate(to, length) == 0 && fsync(to) == 0;
  const int error = errno;
  if (from >= 0) close(from);
  if (to >= 0 && close(to) != 0 && copied) return false;
  errno = error;
  return copied;
}

bool MoveOver(const std::string& from, const std::string& to) { return rename(from.c_str(), to.c_str()) == 0; }

// The rename itself reaches the disk with the folder.
void SyncFolder(const std::string& folder) {
  const int descriptor = open(folder.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor >= 0) {
    fsync(descriptor);
    close(descriptor);
  }
}

void Remove(const std::string& path) { unlink(path.c_str()); }

}  // namespace replacement_platform
