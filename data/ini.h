// The game's INI dialect: a whole text file with its blanks removed, searched by substring.
#pragma once

#include <memory>
#include <string>

struct IniFile {
    std::string data; // the document, spaces and tabs removed
    std::string path; // where it was loaded from
};

// Most non-blank characters a document keeps when loaded; the rest of a longer file is cut. The
// largest level, 1024 rows of 1024 blocks ended by CR LF, takes 1,050,624 of them before its
// settings: this leaves room for those and stays small enough to search by substring.
constexpr long INI_LOAD_LIMIT = 2L * 1024L * 1024L;

// Loads a document (text-mode rule of the build); null when the file can't be opened.
IniFile* iniLoad(const std::string& path);
// Position of the key's value in data and its length, or -1.
long iniSearch(IniFile* ini, const std::string& section, const std::string& key, long* length);
// Nearest of the n marker characters at or after start; -1 if none; 0 for a null document.
long iniGetMark(IniFile* ini, long start, const char* markers, int n);
int iniGetInt(IniFile* ini, const std::string& section, const std::string& key, int def);
double iniGetDouble(IniFile* ini, const std::string& section, const std::string& key, double def);
char iniGetChar(IniFile* ini, const std::string& section, const std::string& key, char def);
std::string iniGetStr(IniFile* ini, const std::string& section, const std::string& key,
                      const std::string& def);
int iniSection(IniFile* ini, const std::string& section);
int iniKey(IniFile* ini, const std::string& section, const std::string& key);
int iniNSections(IniFile* ini, const std::string& stem);
int iniNKeys(IniFile* ini, const std::string& section, const std::string& stem);
void iniPutStr(IniFile* ini, const std::string& section, const std::string& key,
               const std::string& value);
void iniPutInt(IniFile* ini, const std::string& section, const std::string& key, int value);
// Writes the document to path, or to its own path when path is null.
void iniSave(IniFile* ini, const char* path);
void iniClose(IniFile* ini);
