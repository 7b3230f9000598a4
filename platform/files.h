// Whole-file reading and writing under the build's text-mode rule, and atomic replacement.
#pragma once

#include <string>

// Reads the whole file into out. In text mode every CR LF arrives as LF. False when the file
// cannot be opened.
bool fileRead(const std::string& path, std::string& out);

// Writes data to path, replacing it. In text mode every LF is written as CR LF. The file is
// written whole to a temporary file in the same folder, flushed, synced and renamed over the old
// one, so a failure leaves the old file as it was. Returns false (with errno set) on failure.
bool fileWriteAtomic(const std::string& path, const std::string& data);

// Makes the folder and every missing folder above it. False (with errno set) when one cannot be
// made or a part of the path is not a folder.
bool fileMakeFolders(const std::string& path);

// The text-mode conversions themselves.
std::string fileTextIn(const std::string& bytes);
std::string fileTextOut(const std::string& text);
