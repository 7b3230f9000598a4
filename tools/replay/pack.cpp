// Writing and reading packs: a level's lines behind "|", then the recording.
#include "tools/replay/pack.h"

#include <cstdio>
#include <cstring>

std::string packLevelName(const std::string& path) {
    const std::string mark = "game/lvl/";
    const size_t at = path.rfind(mark);
    if (at != std::string::npos && (at == 0 || path[at - 1] == '/'))
        return path.substr(at + mark.size());
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string packMake(const std::string& name, const std::string& levelBytes,
                     const std::string& recordingText) {
    std::string out = std::string(PACK_FIRST_LINE) + "\n# level: " + name + "\n";
    size_t at = 0;
    while (at < levelBytes.size()) {
        size_t end = levelBytes.find('\n', at);
        if (end == std::string::npos) {
            out += "|" + levelBytes.substr(at) + "\n\\\n";
            break;
        }
        out += "|" + levelBytes.substr(at, end - at) + "\n";
        at = end + 1;
    }
    return out + recordingText;
}

namespace {

bool safeName(const std::string& name) {
    if (name.empty() || name[0] == '/' || name.find('\\') != std::string::npos ||
        name.find(':') != std::string::npos)
        return false;
    for (unsigned char c : name)
        if (c < 32 || c == 127) return false;
    size_t at = 0;
    for (;;) {
        const size_t slash = name.find('/', at);
        const std::string part = name.substr(at, slash == std::string::npos ? slash : slash - at);
        if (part.empty() || part == "." || part == "..") return false;
        if (slash == std::string::npos) return true;
        at = slash + 1;
    }
}

} // namespace

bool packRead(const std::string& text, Pack& out, std::string& error) {
    out = Pack{};
    size_t at = 0;
    int number = 0;
    // One line without its LF (and a CR before it, should the pack have passed a CR LF tool).
    auto next = [&](std::string& line) {
        if (at >= text.size()) return false;
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        line = text.substr(at, end - at);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        at = end + 1;
        number++;
        return true;
    };
    std::string line;
    if (!next(line) || line != PACK_FIRST_LINE) {
        error = "it is no pack: its first line is not '" + std::string(PACK_FIRST_LINE) + "'";
        return false;
    }
    const std::string mark = "# level: ";
    if (!next(line) || line.compare(0, mark.size(), mark) != 0) {
        error = "line 2: the pack names no level ('# level: NAME')";
        return false;
    }
    out.name = line.substr(mark.size());
    if (!safeName(out.name)) {
        error = "line 2: '" + replayClip(out.name) + "' is no level name";
        return false;
    }
    bool any = false;
    while (at < text.size() && text[at] == '|') {
        next(line);
        out.level += line.substr(1) + "\n";
        any = true;
    }
    if (at < text.size() && text[at] == '\\') {
        next(line);
        if (line != "\\" || !any) {
            error = "line " + std::to_string(number) + ": a damaged end of the level";
            return false;
        }
        out.level.pop_back();
    }
    out.recording = text.substr(at < text.size() ? at : text.size());
    return true;
}

bool packReadFile(const std::string& path, long long limit, std::string& out, std::string& error) {
    out.clear();
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        error = "can't read '" + path + "'";
        return false;
    }
    // A file known to be too large is refused unread.
    long long size = -1;
    if (std::fseek(f, 0, SEEK_END) == 0) size = std::ftell(f);
    std::rewind(f);
    if (size > limit) {
        std::fclose(f);
        error = "'" + path + "' is larger than " + std::to_string(limit) + " bytes";
        return false;
    }
    if (size > 0) out.reserve(size_t(size));
    char chunk[65536];
    size_t n;
    bool ok = true;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) {
        if ((long long)(out.size() + n) > limit) {
            error = "'" + path + "' is larger than " + std::to_string(limit) + " bytes";
            ok = false;
            break;
        }
        out.append(chunk, n);
    }
    if (ok && std::ferror(f)) {
        error = "can't read '" + path + "'";
        ok = false;
    }
    std::fclose(f);
    if (!ok) out.clear();
    return ok;
}
