// The replacement file's system calls on Windows: the temporary file is
// created with CREATE_NEW, flushed with FlushFileBuffers, and moved over the
// target with MoveFileExA, which replaces an existing file in one step.
// Links are not followed and no mode bits are copied: Windows users rarely
// make the one and files have none of the other. A read-only target is
// refused before anything is written: Wine's MoveFileExA would replace it
// all the same.
#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <sys/stat.h>
#include <cerrno>

#include "file/ReplacementFile.h"
#include "file/ReplacementPlatform.h"

namespace {

// The errno that the C library would give for the system's error.
int ErrnoOf(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND: return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION: return EACCES;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS: return EEXIST;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return ENOSPC;
    case ERROR_FILENAME_EXCED_RANGE: return ENAMETOOLONG;
    default: return EIO;
  }
}

}  // namespace

TargetKind KindOfTarget(const std::string& path) {
  struct _stat64 status {};
  if (_stat64(path.c_str(), &status) != 0) return TargetKind::Missing;
  return (status.st_mode & _S_IFMT) == _S_IFREG ? TargetKind::Regular : TargetKind::Other;
}

namespace replacement_platform {

bool ReadLink(const std::string&, std::string&) { return false; }

bool MayReplace(const std::string& path, bool& inPlace) {
  inPlace = false;
  const DWORD attributes = GetFileAttributesA(path.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0) {
    errno = EACCES;
    return false;
  }
  return true;
}

uint32_t ProcessId() { return GetCurrentProcessId(); }
uint32_t ClockTicks() { return GetTickCount(); }

int CreateNew(const std::string& path) {
  HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    errno = ErrnoOf(GetLastError());
    return -1;
  }
  const int descriptor = _open_osfhandle(reinterpret_cast<intptr_t>(file), _O_WRONLY | _O_BINARY);
  if (descriptor < 0) CloseHandle(file);
  return descriptor;
}

void KeepMode(const std::string&, int) {}

bool Flush(int descriptor) {
  if (FlushFileBuffers(reinterpret_cast<HANDLE>(_get_osfhandle(descriptor))) != 0) return true;
  errno = ErrnoOf(GetLastError());
  return false;
}

bool Close(int descriptor) { return _close(descriptor) == 0; }

// Never asked for: MayReplace leaves every target to MoveOver.
bool CopyInto(const std::string&, const std::string&) {
  errno = ENOSYS;
  return false;
}

bool MoveOver(const std::string& from, const std::string& to) {
  if (MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return true;
  errno = ErrnoOf(GetLastError());
  return false;
}

// MOVEFILE_WRITE_THROUGH returns only once the move is on the disk.
void SyncFolder(const std::string&) {}

void Remove(const std::string& path) { DeleteFileA(path.c_str()); }

}  // namespace replacement_platform
