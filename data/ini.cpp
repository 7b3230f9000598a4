// The INI document store: one blank-free text per file, sections and keys found by substring
// search, values cut out on demand and edits spliced into the text.
#include "data/ini.h"

#include "platform/files.h"

#include <climits>
#include <cstdio>
#include <cstdlib>

// Names and values reach the text the way a C string would: up to their first zero byte. That
// keeps the document free of zero bytes, which it never holds after loading either.
static std::string iniCStr(const std::string& s) {
    size_t zero = s.find('\0');
    return zero == std::string::npos ? s : s.substr(0, zero);
}

static std::string iniHeader(const std::string& section) {
    return "[" + iniCStr(section) + "]";
}

static std::string iniNumbered(const std::string& stem, int i) {
    return iniCStr(stem) + std::to_string(i);
}

IniFile* iniLoad(const std::string& path) {
    std::string raw;
    if (!fileRead(path, raw)) {
        std::fprintf(stderr, "'iniLoad()': '%s' couldn't be opened!\n", path.c_str());
        return nullptr;
    }
    IniFile* ini = new IniFile;
    ini->path = path;
    ini->data.reserve(raw.size() < size_t(INI_LOAD_LIMIT) ? raw.size() : size_t(INI_LOAD_LIMIT));
    for (char c : raw) {
        if (c == ' ' || c == '\t') continue;
        // A zero byte ends the text: nothing behind it could ever be found.
        if (c == '\0') break;
        ini->data += c;
        if (long(ini->data.size()) >= INI_LOAD_LIMIT) break;
    }
    return ini;
}

long iniGetMark(IniFile* ini, long start, const char* markers, int n) {
    if (!ini) return 0;
    if (n <= 0 || !markers) return -1;
    const long size = long(ini->data.size());
    // Outside the text (the terminator included) there is nothing to find.
    if (start < 0 || start > size) return -1;
    long best = -1;
    for (int i = 0; i < n; i++) {
        long pos;
        if (markers[i] == '\0') {
            pos = size;
        } else {
            size_t found = ini->data.find(markers[i], size_t(start));
            if (found == std::string::npos) continue;
            pos = long(found);
        }
        if (best < 0 || pos < best) best = pos;
    }
    return best;
}

long iniSearch(IniFile* ini, const std::string& section, const std::string& key, long* length) {
    if (!length) return -1;
    *length = 0;
    if (!ini) return -1;
    const std::string sec = iniCStr(section);
    const std::string name = iniCStr(key);

    const std::string header = iniHeader(sec);
    size_t at = ini->data.find(header);
    if (at == std::string::npos) {
        std::fprintf(stderr, "\t'iniSearch()': Section '%s' couldn't be found!\n", sec.c_str());
        return -1;
    }
    const long bodyStart = long(at + header.size());
    static const char bodyEnds[] = {'[', '\0'};
    const long bodyEnd = iniGetMark(ini, bodyStart, bodyEnds, 2);

    // The key must open a line and be followed by "=" at once, so tip1 never matches tip10.
    size_t line = ini->data.find("\n" + name + "=", size_t(bodyStart));
    if (line == std::string::npos || long(line) >= bodyEnd) {
        std::fprintf(stderr, "\t'iniSearch()': Key '%s' couldn't be found in section '%s'!\n",
                     name.c_str(), sec.c_str());
        return -1;
    }
    const long valueStart = long(line + name.size() + 2);
    // A line feed does not end a value; a carriage return does, and so does the next section.
    static const char valueEnds[] = {'#', '\0', '\r', '['};
    const long valueEnd = iniGetMark(ini, valueStart, valueEnds, 4);
    *length = valueEnd - valueStart;
    if (*length < 1)
        std::fprintf(stderr, "\t'iniSearch()': Key '%s' in '%s' has a lenght of '%li'!\n",
                     name.c_str(), sec.c_str(), *length);
    return valueStart;
}

// The value's text, or false when the lookup failed or found an empty value.
static bool iniValue(IniFile* ini, const std::string& section, const std::string& key,
                     std::string& out) {
    long length = 0;
    long start = iniSearch(ini, section, key, &length);
    if (start < 0 || length < 1) return false;
    out = ini->data.substr(size_t(start), size_t(length));
    return true;
}

int iniGetInt(IniFile* ini, const std::string& section, const std::string& key, int def) {
    if (!ini) return def;
    std::string text;
    if (!iniValue(ini, section, key, text)) return def;
    // Read as a long and clamped, so a damaged file with a huge number gives the nearest int
    // instead of an undefined conversion.
    long v = std::strtol(text.c_str(), nullptr, 10);
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return int(v);
}

double iniGetDouble(IniFile* ini, const std::string& section, const std::string& key, double def) {
    if (!ini) return def;
    std::string text;
    if (!iniValue(ini, section, key, text)) return def;
    return std::strtod(text.c_str(), nullptr);
}

char iniGetChar(IniFile* ini, const std::string& section, const std::string& key, char def) {
    if (!ini) return def;
    std::string text;
    if (!iniValue(ini, section, key, text)) return def;
    return text[0];
}

std::string iniGetStr(IniFile* ini, const std::string& section, const std::string& key,
                      const std::string& def) {
    if (!ini) return def;
    std::string text;
    if (!iniValue(ini, section, key, text)) return def;
    // Blanks are dropped at load, so "%" is the only way a value can carry a space.
    for (char& c : text)
        if (c == '%') c = ' ';
    return text;
}

int iniSection(IniFile* ini, const std::string& section) {
    if (!ini) return 0;
    return ini->data.find(iniHeader(section)) != std::string::npos ? 1 : 0;
}

int iniKey(IniFile* ini, const std::string& section, const std::string& key) {
    if (!ini) return 0;
    long length = 0;
    return iniSearch(ini, section, key, &length) != -1 ? 1 : 0;
}

int iniNSections(IniFile* ini, const std::string& stem) {
    if (!ini) return 0;
    int i = 0;
    while (iniSection(ini, iniNumbered(stem, i)))
        i++;
    return i;
}

int iniNKeys(IniFile* ini, const std::string& section, const std::string& stem) {
    if (!ini) return 0;
    int i = 0;
    while (iniKey(ini, section, iniNumbered(stem, i)))
        i++;
    return i;
}

void iniPutStr(IniFile* ini, const std::string& section, const std::string& key,
               const std::string& value) {
    if (!ini) return;
    const std::string sec = iniCStr(section);
    const std::string name = iniCStr(key);
    const std::string text = iniCStr(value);
    if (iniKey(ini, sec, name)) {
        long length = 0;
        long start = iniSearch(ini, sec, name, &length);
        ini->data.replace(size_t(start), size_t(length), text);
    } else if (iniSection(ini, sec)) {
        // Right behind the header, so the header's own line break ends the new value.
        const std::string header = iniHeader(sec);
        size_t at = ini->data.find(header) + header.size();
        ini->data.insert(at, "\n" + name + "=" + text);
    } else {
        ini->data += "\n[" + sec + "]\n" + name + "=" + text + "\n";
    }
}

void iniPutInt(IniFile* ini, const std::string& section, const std::string& key, int value) {
    iniPutStr(ini, section, key, std::to_string(value));
}

void iniSave(IniFile* ini, const char* path) {
    if (!ini) return;
    // A failed write leaves the old file whole and says nothing, as saving always has.
    fileWriteAtomic(path ? std::string(path) : ini->path, ini->data);
}

void iniClose(IniFile* ini) {
    delete ini;
}
