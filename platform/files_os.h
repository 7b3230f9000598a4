// The operating system's side of the file layer, one source per system (files_posix.cpp,
// files_windows.cpp); files.cpp keeps the logic above it. Paths are UTF-8. Functions that fail
// set errno.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

enum class FileKind { None, Regular, Folder, Other };
// What is at path, following links; None (errno set) when nothing is or it cannot be looked at.
FileKind fileOsKind(const std::string& path);

// The names in the folder at path, "." and ".." left out, in the system's own order. False with
// errno set when the folder cannot be opened (opened false) or not be read to its end (names then
// holds what was read).
bool fileOsListFolder(const std::string& path, std::vector<std::string>& names, bool& opened);

// Whether path itself is a symbolic link, and the file a chain of links leads to (path itself when
// it is no link). Systems without such links say no and give the path back.
bool fileOsIsLink(const std::string& path);
std::string fileOsFollowLinks(const std::string& path);

// Opens for writing, never truncating, in binary mode; -1 on failure.
enum class FileOpen {
    Existing, // the file must exist
    InPlace,  // made when missing; a pipe or device does not block
    New,      // made here and now: fails when anything (a link included) has the name
};
int fileOsOpen(const std::string& path, FileOpen how);
bool fileOsIsRegular(int fd);
bool fileOsTruncate(int fd, size_t size);
// The file's bytes on the disk.
bool fileOsSync(int fd);
// The new file fd gets the owner (where allowed) and mode of the file at oldPath.
void fileOsKeepOwnerAndMode(int fd, const std::string& oldPath);

// Renames from to to, replacing what is there, on the disk when it returns.
bool fileOsReplace(const std::string& from, const std::string& to);
// Makes a rename in the folder durable.
void fileOsSyncFolder(const std::string& folder);
bool fileOsRemove(const std::string& path);
// One folder; false with errno EEXIST when something has the name.
bool fileOsMakeFolder(const std::string& path);
// A new folder for this user alone, named as pattern with its trailing "XXXXXX" replaced by
// characters nobody can guess; its name, or "" with errno set.
std::string fileOsMakeTempFolder(const std::string& pattern);
// An empty folder.
bool fileOsRemoveFolder(const std::string& path);
// Errors that mean the disk or the player's quota is full.
bool fileOsIsOutOfSpace(int err);
