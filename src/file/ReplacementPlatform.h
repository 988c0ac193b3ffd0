// What the replacement file asks of the system, one source file per system:
// creating, flushing, moving and removing files and reading links. The
// paths themselves (the folder of a target, the temporary name beside it)
// are worked out once, in ReplacementFile.cpp. Every call that can fail
// returns false (or -1) with errno set.
#pragma once

#include <cstdint>
#include <string>

namespace replacement_platform {

// The text of the symlink `path`; false when `path` is no link. Windows
// follows no links: users rarely make them there.
bool ReadLink(const std::string& path, std::string& target);

// Asked before anything is written. False when `path` exists and this user
// may not write it (EACCES, as a plain write would be refused). `inPlace`
// is set when the file must be overwritten rather than renamed over: it has
// other hard links, or another owner.
bool MayReplace(const std::string& path, bool& inPlace);

// Numbers that keep the temporary names of two processes, and of two runs
// of one, apart.
uint32_t ProcessId();
uint32_t ClockTicks();

// Opens a new file for writing; -1 with EEXIST when the name is taken.
int CreateNew(const std::string& path);
// The file being written takes the permissions of the one it replaces.
void KeepMode(const std::string& target, int descriptor);
bool Flush(int descriptor);
bool Close(int descriptor);
// Overwrites `target` with the bytes of `source` and cuts it to their
// length, flushed; the target keeps its inode, links, owner and permissions.
bool CopyInto(const std::string& source, const std::string& target);
// Renames `from` over `to` in one step.
bool MoveOver(const std::string& from, const std::string& to);
// Makes a rename within `folder` reach the disk.
void SyncFolder(const std::string& folder);
void Remove(const std::string& path);

}  // namespace replacement_platform
