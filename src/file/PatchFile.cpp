// The two PatchArea operations that work on the file named in filePath.
#include "file/PatchFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "dsp/MessageSink.h"
#include "file/ReplacementFile.h"

namespace {

constexpr size_t kReadChunk = 64 * 1024;

// filePath is filled by dialogs and callers; a path without its terminator names no file.
bool PathIsTerminated(const char* path, size_t size) { return std::memchr(path, '\0', size) != nullptr; }

// The whole file, or false with errno set. A read error is not an end of
// file: a half-read patch must not replace the one that is open.
bool ReadWholeStream(std::FILE* file, std::string& text) {
  char chunk[kReadChunk];
  for (;;) {
    const size_t got = std::fread(chunk, 1, sizeof chunk, file);
    text.append(chunk, got);
    if (text.size() > kMostPatchFileBytes) {
      errno = EFBIG;
      return false;
    }
    if (got < sizeof chunk) break;
  }
  if (std::ferror(file)) {
    if (errno == 0) errno = EIO;
    return false;
  }
  return true;
}

// Only a regular file is read: opening a FIFO would wait for a writer for
// ever, and a folder or a device is no patch. Null with `failure` set otherwise.
// Binary mode: the same bytes on every platform; the reader takes CR as white space.
std::FILE* OpenRegularFile(const char* path, LoadResult& failure) {
  failure = LoadResult::NotAFile;
#if defined(_WIN32)
  struct _stat64 status {};
  if (_stat64(path, &status) == 0 && (status.st_mode & _S_IFMT) != _S_IFREG) return nullptr;
  std::FILE* file = std::fopen(path, "rb");
#else
  // Not blocking, so that a FIFO opens at once and can be turned away.
  const int descriptor = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  struct stat status {};
  if (descriptor >= 0 && (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode))) {
    close(descriptor);
    return nullptr;
  }
  if (descriptor >= 0) fcntl(descriptor, F_SETFL, fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
  std::FILE* file = descriptor >= 0 ? fdopen(descriptor, "rb") : nullptr;
  if (descriptor >= 0 && file == nullptr) close(descriptor);
#endif
  if (file == nullptr) failure = LoadResult::CannotOpen;
  return file;
}

void ReportSaveFailure(void* ownerWindow, const char* path, const char* reason) {
  std::string text = std::string("Could not save the patch to ") + path + ": " + reason;
  ShowMessage(ownerWindow, text.c_str(), MessageIcon::Warning);
}

// The whole text, or false with errno set; a short write is retried.
bool WriteText(const std::string& text, int descriptor) {
  for (size_t done = 0; done < text.size();) {
    const auto wrote = write(descriptor, text.data() + done, static_cast<unsigned>(text.size() - done));
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) {
      if (wrote == 0) errno = EIO;
      return false;
    }
    done += static_cast<size_t>(wrote);
  }
  return true;
}

}  // namespace

FileText ReadPatchFile(const char* path, size_t pathSize) {
  FileText read{.result = LoadResult::CannotOpen, .error = 0, .text = {}};
  errno = ENAMETOOLONG;
  std::FILE* file = PathIsTerminated(path, pathSize) ? OpenRegularFile(path, read.result) : nullptr;
  if (file == nullptr) {
    read.error = read.result == LoadResult::CannotOpen ? errno : 0;
    return read;
  }
  errno = 0;
  const bool whole = ReadWholeStream(file, read.text);
  read.error = whole ? 0 : errno;
  std::fclose(file);
  read.result = whole ? LoadResult::Loaded : LoadResult::CannotRead;
  return read;
}

void PatchArea::LoadPatch(void* ownerWindow) {
  const FileText read = ReadPatchFile(filePath, sizeof(filePath));
  lastLoadError = read.error;
  lastLoadResult = read.result;
  if (read.result == LoadResult::Loaded)
    lastLoadResult = LoadPatchFromText(*this, read.text.data(), read.text.size(), ownerWindow);
}

int32_t PatchArea::SavePatch(void* ownerWindow) {
  if (!PathIsTerminated(filePath, sizeof(filePath))) {
    ShowMessage(ownerWindow, "Could not save the patch: the file name is too long", MessageIcon::Warning);
    return 0;
  }
  // A device or FIFO cannot be replaced, and a folder is not a patch.
  if (KindOfTarget(filePath) == TargetKind::Other) {
    ReportSaveFailure(ownerWindow, filePath, "not a regular file");
    return 0;
  }
  const std::string text = PatchText(*this);
  ReplacementFile file;
  if (!file.Create(filePath) || !WriteText(text, file.Descriptor()) || !file.Commit()) {
    const int error = errno;
    file.Discard();
    ReportSaveFailure(ownerWindow, filePath, std::strerror(error));
    return 0;
  }
  unchangedText = text;
  return 1;
}

bool PatchArea::IsChanged() const { return PatchText(*this) != unchangedText; }

void PatchArea::MarkUnchanged() { unchangedText = PatchText(*this); }

std::string OpenFailureText(const char* path, size_t pathSize, LoadResult result, int error) {
  const char* reason = std::strerror(error);
  if (result == LoadResult::NotAFile) reason = "not a regular file";
  if (result == LoadResult::NotAPatch) reason = "not a Varnotek patch";
  return "Could not open " + std::string(path, strnlen(path, pathSize)) + ": " + reason;
}

std::string OpenFailureText(const PatchArea& area) {
  return OpenFailureText(area.filePath, sizeof(area.filePath), area.lastLoadResult, area.lastLoadError);
}
