// Data files as the build sees them: the desktop build's text-mode stream, and saves that replace
// a file atomically where they can and behave as a plain write where they cannot.
#include "platform/files.h"
#include "platform/binding.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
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

// Players keep saves on another card or folder behind a link: the file that is really written is
// the one the links lead to, which need not exist yet.
std::string fileFollowLinks(const std::string& path) {
    std::string p = path;
    for (int hops = 0; hops < 40; hops++) {
        struct stat st;
        if (::lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return p;
        std::string target(st.st_size > 0 ? size_t(st.st_size) + 1 : size_t(4096), '\0');
        const ssize_t n = ::readlink(p.c_str(), &target[0], target.size());
        if (n <= 0 || size_t(n) >= target.size()) return p;
        target.resize(size_t(n));
        p = target[0] == '/' ? target : fileFolderOf(p) + target;
    }
    // A loop of links: the write itself will say so.
    return p;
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
    // Non-blocking, so that a named pipe without a reader refuses instead of hanging the game.
    const int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_NOCTTY | O_NONBLOCK, 0644);
    if (fd < 0) return fileFail(errno, way, problem);
    struct stat st;
    const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    bool ok = writeAll(fd, bytes);
    if (ok && regular) ok = ::ftruncate(fd, off_t(bytes.size())) == 0 && ::fsync(fd) == 0;
    int err = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (!ok) return fileFail(err, way, problem);
    // What an interrupted atomic save may have left beside it goes, where the folder allows it.
    ::unlink((target + ".tmp").c_str());
    return true;
}

} // namespace

namespace {

bool fileWrite(const std::string& path, const std::string& data, std::string* problem,
               bool inPlace) {
    const std::string bytes = bindTextMode() ? fileTextOut(data) : data;
    const std::string target = fileFollowLinks(path);
    struct stat st;
    // Links that lead round in a circle: a plain write fails, and the link must stay a link.
    if (::lstat(target.c_str(), &st) == 0 && S_ISLNK(st.st_mode))
        return fileFail(ELOOP, "following its links", problem);
    const bool exists = ::stat(target.c_str(), &st) == 0;
    // A device or pipe (a save sent to /dev/null) is written to, never replaced.
    if (exists && !S_ISREG(st.st_mode))
        return fileWriteInPlace(target, bytes, "as it is no regular file", problem);
    if (exists) {
        // A file that a plain write would be refused (read-only to this user) stays as it is.
        // Opening it without truncating changes nothing.
        const int fd = ::open(target.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK);
        if (fd < 0) return fileFail(errno, "the file may not be written, it is kept", problem);
        ::close(fd);
    }

    // The temporary file sits beside the target so that the rename never crosses file systems.
    // Whatever an interrupted save left under its name is removed first.
    const std::string tmp = target + ".tmp";
    ::unlink(tmp.c_str());
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY, 0644);
    if (fd < 0) {
        const int err = errno;
        // On a full disk a plain write could cut the old file short: it stays as it is.
        if (err == ENOSPC || err == EDQUOT || !inPlace)
            return fileFail(err, "no temporary file could be made beside it, the old file is kept",
                            problem);
        return fileWriteInPlace(target, bytes, "as no temporary file could be made beside it",
                                problem);
    }
    if (exists) {
        // The new file keeps the old one's owner (where this user may set it) and mode.
        if ((st.st_uid != ::geteuid() || st.st_gid != ::getegid()) &&
            ::fchown(fd, st.st_uid, st.st_gid) != 0) {
            // Not allowed for a player: the file is theirs anyway.
        }
        ::fchmod(fd, st.st_mode & 07777);
    }
    bool ok = writeAll(fd, bytes) && ::fsync(fd) == 0;
    int err = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (ok && std::rename(tmp.c_str(), target.c_str()) != 0) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        ::unlink(tmp.c_str());
        return fileFail(err, "writing a temporary copy beside it, the old file is kept", problem);
    }
    // Make the rename itself durable.
    std::string dir = fileFolderOf(target);
    if (dir.empty()) dir = ".";
    const int dfd = ::open(dir.c_str(), O_RDONLY);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

} // namespace

bool fileWriteAtomic(const std::string& path, const std::string& data, std::string* problem) {
    return fileWrite(path, data, problem, true);
}

bool fileReplaceOrKeep(const std::string& path, const std::string& data, std::string* problem) {
    return fileWrite(path, data, problem, false);
}

bool fileMakeFolders(const std::string& path) {
    for (size_t end = path.find('/', 1);; end = path.find('/', end + 1)) {
        const std::string part = path.substr(0, end);
        if (!part.empty() && ::mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) return false;
        if (end == std::string::npos) break;
    }
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return false;
    if (!S_ISDIR(st.st_mode)) {
        errno = ENOTDIR;
        return false;
    }
    return true;
}
