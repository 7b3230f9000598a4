// The file layer's system calls on POSIX systems.
#include "platform/files_os.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

FileKind fileOsKind(const std::string& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return FileKind::None;
    if (S_ISREG(st.st_mode)) return FileKind::Regular;
    return S_ISDIR(st.st_mode) ? FileKind::Folder : FileKind::Other;
}

bool fileOsListFolder(const std::string& path, std::vector<std::string>& names, bool& opened) {
    DIR* dir = ::opendir(path.c_str());
    opened = dir != nullptr;
    if (!dir) return false;
    // readdir ends the listing with null both at its end and on an error (EOVERFLOW on 32-bit
    // builds without large file offsets); only errno tells a broken listing from the last entry.
    int err = 0;
    for (;;) {
        errno = 0;
        const dirent* entry = ::readdir(dir);
        if (!entry) {
            err = errno;
            break;
        }
        const std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(dir);
    errno = err;
    return err == 0;
}

bool fileOsIsLink(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

// Players keep saves on another card or folder behind a link: the file that is really written is
// the one the links lead to, which need not exist yet.
std::string fileOsFollowLinks(const std::string& path) {
    std::string p = path;
    for (int hops = 0; hops < 40; hops++) {
        struct stat st;
        if (::lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return p;
        std::string target(st.st_size > 0 ? size_t(st.st_size) + 1 : size_t(4096), '\0');
        const ssize_t n = ::readlink(p.c_str(), &target[0], target.size());
        if (n <= 0 || size_t(n) >= target.size()) return p;
        target.resize(size_t(n));
        const size_t slash = p.rfind('/');
        p = target[0] == '/' || slash == std::string::npos ? target : p.substr(0, slash + 1) + target;
    }
    // A loop of links: the write itself will say so.
    return p;
}

int fileOsOpen(const std::string& path, FileOpen how) {
    switch (how) {
    case FileOpen::Existing:
        return ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK);
    case FileOpen::InPlace:
        // Non-blocking, so that a named pipe without a reader refuses instead of hanging the game.
        return ::open(path.c_str(), O_WRONLY | O_CREAT | O_NOCTTY | O_NONBLOCK, 0644);
    case FileOpen::New:
        return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY, 0644);
    }
    errno = EINVAL;
    return -1;
}

bool fileOsIsRegular(int fd) {
    struct stat st;
    return ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
}

bool fileOsTruncate(int fd, size_t size) {
    return ::ftruncate(fd, off_t(size)) == 0;
}

bool fileOsSync(int fd) {
    return ::fsync(fd) == 0;
}

void fileOsKeepOwnerAndMode(int fd, const std::string& oldPath) {
    struct stat st;
    if (::stat(oldPath.c_str(), &st) != 0) return;
    if ((st.st_uid != ::geteuid() || st.st_gid != ::getegid()) &&
        ::fchown(fd, st.st_uid, st.st_gid) != 0) {
        // Not allowed for a player: the file is theirs anyway.
    }
    ::fchmod(fd, st.st_mode & 07777);
}

bool fileOsReplace(const std::string& from, const std::string& to) {
    return std::rename(from.c_str(), to.c_str()) == 0;
}

void fileOsSyncFolder(const std::string& folder) {
    const int dfd = ::open(folder.c_str(), O_RDONLY);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
}

bool fileOsRemove(const std::string& path) {
    return ::unlink(path.c_str()) == 0;
}

bool fileOsMakeFolder(const std::string& path) {
    return ::mkdir(path.c_str(), 0755) == 0;
}

std::string fileOsMakeTempFolder(const std::string& pattern) {
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    return ::mkdtemp(name.data()) ? std::string(name.data()) : std::string();
}

bool fileOsRemoveFolder(const std::string& path) {
    return ::rmdir(path.c_str()) == 0;
}

bool fileOsIsOutOfSpace(int err) {
    return err == ENOSPC || err == EDQUOT;
}
