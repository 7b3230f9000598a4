// Whole-file reading and writing under the build's text-mode rule, and atomic replacement.
#pragma once

#include <string>
#include <vector>

// Reads the whole file into out. In text mode every CR LF arrives as LF. A file that a write in
// place (see fileWriteAtomic) was cut off in reads as the old file or the new one. False when the
// file cannot be opened.
bool fileRead(const std::string& path, std::string& out);

// Writes data to path, replacing it. In text mode every LF is written as CR LF. A path that is
// a symbolic link is written through the link to the file it names. That file is written whole to
// a temporary file in the same folder, flushed, synced and renamed over the old one, so a failure
// leaves the old file as it was; its mode (and owner, where allowed) is kept. Where no temporary
// file can be made there (a folder the player may not write to) or the file is no regular file,
// it is written in place: a file that is no regular file as a plain write would be, a regular
// one so that a kill midway leaves what fileRead reads as the old file or the new one (the new
// bytes go behind the old first, then over them). A file that a plain write would be refused is
// refused. Returns false on failure with errno set and, when problem is given, the reason and the
// way of writing that failed, in words for the player.
bool fileWriteAtomic(const std::string& path, const std::string& data,
                     std::string* problem = nullptr);
// fileWriteAtomic for files that are worth less than their old bytes: where no temporary file can
// be made, the file is not written in place (a crash midway would leave the new start on the old
// end) but kept as it is, and false is returned as for any failed save. A recording is such a
// file: it is large, and losing a newer one costs the player nothing they have won.
bool fileReplaceOrKeep(const std::string& path, const std::string& data,
                       std::string* problem = nullptr);

// Renames from to to, replacing a file that has that name on every system (std::rename fails
// there on Windows). False with errno set on failure.
bool fileRename(const std::string& from, const std::string& to);

// The names of the files in folder that end in suffix and hold it nowhere before (with ".dat",
// x.dat.dat, x.data and x.dat.tmp are left out), without the suffix, in the system's listing order.
// A folder that cannot be opened or read to its end is reported on standard error in the name of
// the function who; the names read until then are given.
std::vector<std::string> fileListFolder(const std::string& folder, const std::string& suffix,
                                        const char* who);

// Makes the folder and every missing folder above it. False (with errno set) when one cannot be
// made or a part of the path is not a folder.
bool fileMakeFolders(const std::string& path);

// The text-mode conversions themselves.
std::string fileTextIn(const std::string& bytes);
std::string fileTextOut(const std::string& text);

// A folder of this user's alone for temporary files, made under $TMPDIR (else %TEMP%, else
// /tmp) with a name no one can know beforehand, and removed with what was written into it when
// the object goes. Nothing in it is ever reached through a link.
class FileTempFolder {
  public:
    explicit FileTempFolder(const std::string& prefix);
    ~FileTempFolder();
    FileTempFolder(const FileTempFolder&) = delete;
    FileTempFolder& operator=(const FileTempFolder&) = delete;
    // Empty when no folder could be made (errno set).
    const std::string& path() const { return folder; }
    // Writes a new file of that name (no folder part) with exactly the bytes; its path, or ""
    // with errno set when it cannot be made or something has the name already.
    std::string write(const std::string& name, const std::string& bytes);

  private:
    std::string folder;
    std::vector<std::string> names;
};
