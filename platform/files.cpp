// Data files as the build sees them: the desktop build's text-mode stream, and saves that replace
// a file atomically where they can and behave as a plain write where they cannot.
#include "platform/files.h"
#include "platform/binding.h"
#include "platform/files_os.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

std::string fileTextIn(const std::string& bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (size_t i = 0; i < bytes.size(); i++) {
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') continue;
        out += bytes[i];
    }
    return out;
}

std::string fileTextOut(const std::string& text) {
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    for (char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

bool fileRead(const std::string& path, std::string& out) {
    out.clear();
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    char chunk[65536];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0)
        out.append(chunk, n);
    bool ok = !std::ferror(f);
    std::fclose(f);
    if (bindTextMode()) out = fileTextIn(out);
    return ok;
}

namespace {

bool writeAll(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += size_t(n);
    }
    return true;
}

// The folder part of a path with its slash ("" for a bare name).
std::string fileFolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

bool fileFail(int err, const std::string& way, std::string* problem) {
    if (problem) *problem = std::string(std::strerror(err)) + " (" + way + ")";
    errno = err;
    return false;
}

// The plain write the atomic one stands in for: over the old bytes, then cut to length.
bool fileWriteInPlace(const std::string& target, const std::string& bytes, const std::string& why,
                      std::string* problem) {
    const std::string way = "writing in place, " + why;
    const int fd = fileOsOpen(target, FileOpen::InPlace);
    if (fd < 0) return fileFail(errno, way, problem);
    const bool regular = fileOsIsRegular(fd);
    bool ok = writeAll(fd, bytes);
    if (ok && regular) ok = fileOsTruncate(fd, bytes.size()) && fileOsSync(fd);
    int err = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (!ok) return fileFail(err, way, problem);
    // What an interrupted atomic save may have left beside it goes, where the folder allows it.
    fileOsRemove(target + ".tmp");
    return true;
}

} // namespace

namespace {

bool fileWrite(const std::string& path, const std::string& data, std::string* problem,
               bool inPlace) {
    const std::string bytes = bindTextMode() ? fileTextOut(data) : data;
    const std::string target = fileOsFollowLinks(path);
    // Links that lead round in a circle: a plain write fails, and the link must stay a link.
    if (fileOsIsLink(target)) return fileFail(ELOOP, "following its links", problem);
    const FileKind kind = fileOsKind(target);
    const bool exists = kind != FileKind::None;
    // A device or pipe (a save sent to /dev/null) is written to, never replaced.
    if (exists && kind != FileKind::Regular)
        return fileWriteInPlace(target, bytes, "as it is no regular file", problem);
    if (exists) {
        // A file that a plain write would be refused (read-only to this user) stays as it is.
        // Opening it without truncating changes nothing.
        const int fd = fileOsOpen(target, FileOpen::Existing);
        if (fd < 0) return fileFail(errno, "the file may not be written, it is kept", problem);
        ::close(fd);
    }

    // The temporary file sits beside the target so that the rename never crosses file systems.
    // Whatever an interrupted save left under its name is removed first.
    const std::string tmp = target + ".tmp";
    fileOsRemove(tmp);
    const int fd = fileOsOpen(tmp, FileOpen::New);
    if (fd < 0) {
        const int err = errno;
        // On a full disk a plain write could cut the old file short: it stays as it is.
        if (fileOsIsOutOfSpace(err) || !inPlace)
            return fileFail(err, "no temporary file could be made beside it, the old file is kept",
                            problem);
        return fileWriteInPlace(target, bytes, "as no temporary file could be made beside it",
                                problem);
    }
    // The new file keeps the old one's owner (where this user may set it) and mode.
    if (exists) fileOsKeepOwnerAndMode(fd, target);
    bool ok = writeAll(fd, bytes) && fileOsSync(fd);
    int err = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (ok && !fileOsReplace(tmp, target)) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        fileOsRemove(tmp);
        return fileFail(err, "writing a temporary copy beside it, the old file is kept", problem);
    }
    // Make the rename itself durable.
    std::string dir = fileFolderOf(target);
    if (dir.empty()) dir = ".";
    fileOsSyncFolder(dir);
    return true;
}

} // namespace

bool fileWriteAtomic(const std::string& path, const std::string& data, std::string* problem) {
    return fileWrite(path, data, problem, true);
}

bool fileReplaceOrKeep(const std::string& path, const std::string& data, std::string* problem) {
    return fileWrite(path, data, problem, false);
}

bool fileRename(const std::string& from, const std::string& to) {
    return fileOsReplace(from, to);
}

std::vector<std::string> fileListFolder(const std::string& folder, const std::string& suffix,
                                        const char* who) {
    std::vector<std::string> files, names;
    bool opened = false;
    if (!fileOsListFolder(folder, files, opened)) {
        const char* why = std::strerror(errno);
        if (opened)
            std::fprintf(stderr, "'%s()': the folder '%s' couldn't be read to its end (%s)!\n", who,
                         folder.c_str(), why);
        else
            std::fprintf(stderr, "'%s()': the folder '%s' couldn't be opened (%s)!\n", who,
                         folder.c_str(), why);
    }
    for (const std::string& file : files) {
        const size_t at = file.find(suffix);
        if (at != std::string::npos && at + suffix.size() == file.size())
            names.push_back(file.substr(0, at));
    }
    return names;
}

bool fileMakeFolders(const std::string& path) {
    for (size_t end = path.find('/', 1);; end = path.find('/', end + 1)) {
        const std::string part = path.substr(0, end);
        if (!part.empty() && !fileOsMakeFolder(part) && errno != EEXIST) return false;
        if (end == std::string::npos) break;
    }
    const FileKind kind = fileOsKind(path);
    if (kind == FileKind::None) return false;
    if (kind != FileKind::Folder) {
        errno = ENOTDIR;
        return false;
    }
    return true;
}
