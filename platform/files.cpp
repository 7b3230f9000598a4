// Data files as the build sees them: the desktop build's text-mode stream, and saves that replace
// a file atomically where they can and behave as a plain write where they cannot.
#include "platform/files.h"
#include "platform/binding.h"
#include "platform/files_os.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include <vector>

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

namespace {

// A write in place (see fileWriteInPlace) first puts the new bytes behind the old ones, at a
// page boundary past both, framed so that a reader can tell whether they arrived whole:
//   MARK "old=" 20 digits " new=" 20 digits " fnv=" 16 hex digits LF, the new bytes, END.
// Data files never hold a NUL byte, and the mark starts with one.
const std::string IN_PLACE_MARK("\0QUORIX-WRITE-IN-PLACE\0", 24);
const std::string IN_PLACE_END("\0QUORIX-WRITE-END\n", 19);
constexpr size_t IN_PLACE_HEADER = 4 + 20 + 5 + 20 + 5 + 16 + 1;
constexpr size_t IN_PLACE_PAGE = 4096;

unsigned long long fnv1a(const char* bytes, size_t n) {
    unsigned long long h = 1469598103934665603ULL;
    for (size_t i = 0; i < n; i++) {
        h ^= static_cast<unsigned char>(bytes[i]);
        h *= 1099511628211ULL;
    }
    return h;
}

std::string inPlaceHeader(size_t oldSize, const std::string& bytes) {
    char text[IN_PLACE_HEADER + 1];
    std::snprintf(text, sizeof text, "old=%020llu new=%020llu fnv=%016llx\n",
                  (unsigned long long)oldSize, (unsigned long long)bytes.size(),
                  fnv1a(bytes.data(), bytes.size()));
    return IN_PLACE_MARK + text;
}

// The bytes a write in place that was cut off left: the new ones where they arrived whole
// behind the old, else the old ones, which are then untouched.
void fileRecoverInPlace(std::string& bytes) {
    for (int depth = 0; depth < 64 && bytes.size() >= IN_PLACE_MARK.size(); depth++) {
        size_t at = bytes.size() / IN_PLACE_PAGE * IN_PLACE_PAGE;
        while (bytes.compare(at, IN_PLACE_MARK.size(), IN_PLACE_MARK) != 0) {
            if (at == 0) return;
            at -= IN_PLACE_PAGE;
        }
        const size_t head = at + IN_PLACE_MARK.size();
        unsigned long long oldSize = 0, newSize = 0, sum = 0;
        const bool framed =
            bytes.size() >= head + IN_PLACE_HEADER &&
            std::sscanf(bytes.c_str() + head, "old=%20llu new=%20llu fnv=%16llx", &oldSize,
                        &newSize, &sum) == 3 &&
            bytes[head + IN_PLACE_HEADER - 1] == '\n' && oldSize <= at;
        const size_t body = head + IN_PLACE_HEADER;
        if (framed && newSize <= bytes.size() &&
            bytes.size() == body + newSize + IN_PLACE_END.size() &&
            bytes.compare(body + newSize, IN_PLACE_END.size(), IN_PLACE_END) == 0 &&
            fnv1a(bytes.data() + body, size_t(newSize)) == sum) {
            bytes = bytes.substr(body, size_t(newSize));
            return;
        }
        // Cut off before the new bytes were whole: the start is still the old file, which may be
        // such a file itself.
        if (framed) {
            bytes.resize(size_t(oldSize));
        } else {
            bytes.resize(at);
            while (!bytes.empty() && bytes.back() == '\0') bytes.pop_back();
        }
    }
}

} // namespace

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
    fileRecoverInPlace(out);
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

bool writeAllAt(int fd, size_t offset, const std::string& bytes) {
    if (::lseek(fd, off_t(offset), SEEK_SET) != off_t(offset)) return false;
    return writeAll(fd, bytes);
}

// The write that stands in for the atomic one where no new file can be made beside the target.
// A file that is no regular one gets a plain write. A regular one keeps its old bytes until the
// new ones stand whole and synced behind them (see IN_PLACE_MARK), past the end of both, so that
// writing the new bytes over the start never reaches them; then the file is cut to the new
// bytes. A kill at any point leaves what fileRead reads as the old file or the new one.
bool fileWriteInPlace(const std::string& target, const std::string& bytes, const std::string& why,
                      std::string* problem) {
    const std::string way = "writing in place, " + why;
    const int fd = fileOsOpen(target, FileOpen::InPlace);
    if (fd < 0) return fileFail(errno, way, problem);
    bool ok;
    if (!fileOsIsRegular(fd)) {
        ok = writeAll(fd, bytes);
    } else {
        const off_t end = ::lseek(fd, 0, SEEK_END);
        ok = end >= 0;
        const size_t oldSize = ok ? size_t(end) : 0;
        const size_t reach = oldSize > bytes.size() ? oldSize : bytes.size();
        const size_t at = (reach + IN_PLACE_PAGE - 1) / IN_PLACE_PAGE * IN_PLACE_PAGE;
        ok = ok && writeAllAt(fd, at, inPlaceHeader(oldSize, bytes) + bytes + IN_PLACE_END) &&
             fileOsSync(fd);
        if (!ok) {
            // On a full disk the old file stays as it was.
            const int err = errno;
            if (end >= 0 && fileOsTruncate(fd, oldSize)) fileOsSync(fd);
            errno = err;
        } else {
            ok = writeAllAt(fd, 0, bytes) && fileOsTruncate(fd, bytes.size()) && fileOsSync(fd);
        }
    }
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

FileTempFolder::FileTempFolder(const std::string& prefix) {
    const char* base = std::getenv("TMPDIR");
    if (!base || !*base) base = std::getenv("TEMP");
    if (!base || !*base) base = "/tmp";
    folder = fileOsMakeTempFolder(std::string(base) + "/" + prefix + "-XXXXXX");
}

FileTempFolder::~FileTempFolder() {
    if (folder.empty()) return;
    for (const std::string& name : names)
        fileOsRemove(folder + "/" + name);
    fileOsRemoveFolder(folder);
}

std::string FileTempFolder::write(const std::string& name, const std::string& bytes) {
    if (folder.empty() || name.empty() || name.find('/') != std::string::npos) {
        errno = EINVAL;
        return "";
    }
    const std::string path = folder + "/" + name;
    const int fd = fileOsOpen(path, FileOpen::New);
    if (fd < 0) return "";
    names.push_back(name);
    bool ok = writeAll(fd, bytes);
    const int err = errno;
    if (::close(fd) != 0) ok = false;
    if (!ok) {
        errno = err;
        return "";
    }
    return path;
}
