// The file layer's system calls on Windows. Files are opened in binary mode: the text-mode rule
// above already wrote CR LF, which the C library's text mode would make CR CR LF. Windows has no
// symbolic links a player makes for saves, nor POSIX owners and modes: those parts do nothing.
#include "platform/files_os.h"

#include <cerrno>
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

// The C runtime's draw from the system's random source; its header declares it only when
// _CRT_RAND_S comes before the first include, which the build's forced include does not allow.
extern "C" int __cdecl rand_s(unsigned int* value);

namespace {

std::wstring wide(const std::string& path) {
    const int n = MultiByteToWideChar(CP_UTF8, 0, path.data(), int(path.size()), nullptr, 0);
    std::wstring w(size_t(n), L'\0');
    if (n > 0) MultiByteToWideChar(CP_UTF8, 0, path.data(), int(path.size()), &w[0], n);
    return w;
}

std::string narrow(const wchar_t* name) {
    const int n = WideCharToMultiByte(CP_UTF8, 0, name, -1, nullptr, 0, nullptr, nullptr);
    std::string s(n > 0 ? size_t(n) : 1, '\0');
    if (n > 0) WideCharToMultiByte(CP_UTF8, 0, name, -1, &s[0], n, nullptr, nullptr);
    s.resize(s.size() - 1);
    return s;
}

int errnoOf(DWORD error) {
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND: return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION: return EACCES;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return ENOSPC;
    case ERROR_WRITE_PROTECT: return EROFS;
    case ERROR_ALREADY_EXISTS:
    case ERROR_FILE_EXISTS: return EEXIST;
    default: return EIO;
    }
}

} // namespace

FileKind fileOsKind(const std::string& path) {
    struct _stat64 st;
    if (_wstat64(wide(path).c_str(), &st) != 0) return FileKind::None;
    if (st.st_mode & _S_IFREG) return FileKind::Regular;
    return (st.st_mode & _S_IFDIR) ? FileKind::Folder : FileKind::Other;
}

bool fileOsListFolder(const std::string& path, std::vector<std::string>& names, bool& opened) {
    WIN32_FIND_DATAW found;
    const HANDLE h = FindFirstFileW(wide(path + "/*").c_str(), &found);
    if (h == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        // A pattern that matches nothing, not even "." (a drive's root): an empty listing.
        opened = error == ERROR_FILE_NOT_FOUND;
        if (!opened) errno = errnoOf(error);
        return opened;
    }
    opened = true;
    do {
        const std::string name = narrow(found.cFileName);
        if (name != "." && name != "..") names.push_back(name);
    } while (FindNextFileW(h, &found));
    const DWORD error = GetLastError();
    FindClose(h);
    if (error == ERROR_NO_MORE_FILES) return true;
    errno = errnoOf(error);
    return false;
}

bool fileOsIsLink(const std::string&) {
    return false;
}

std::string fileOsFollowLinks(const std::string& path) {
    return path;
}

int fileOsOpen(const std::string& path, FileOpen how) {
    int flags = _O_WRONLY | _O_BINARY | _O_NOINHERIT;
    if (how == FileOpen::InPlace) flags |= _O_CREAT;
    if (how == FileOpen::New) flags |= _O_CREAT | _O_EXCL;
    return _wopen(wide(path).c_str(), flags, _S_IREAD | _S_IWRITE);
}

bool fileOsIsRegular(int fd) {
    struct _stat64 st;
    return _fstat64(fd, &st) == 0 && (st.st_mode & _S_IFREG);
}

bool fileOsTruncate(int fd, size_t size) {
    const errno_t err = _chsize_s(fd, static_cast<long long>(size));
    if (err != 0) errno = err;
    return err == 0;
}

bool fileOsSync(int fd) {
    return _commit(fd) == 0;
}

void fileOsKeepOwnerAndMode(int, const std::string&) {}

bool fileOsReplace(const std::string& from, const std::string& to) {
    if (MoveFileExW(wide(from).c_str(), wide(to).c_str(),
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return true;
    errno = errnoOf(GetLastError());
    return false;
}

void fileOsSyncFolder(const std::string&) {}

bool fileOsRemove(const std::string& path) {
    return _wunlink(wide(path).c_str()) == 0;
}

bool fileOsMakeFolder(const std::string& path) {
    return _wmkdir(wide(path).c_str()) == 0;
}

// The user's temporary folder is in their own profile; a name drawn from the system's random
// source, made by a call that fails when anything has it, cannot be taken over by someone else.
std::string fileOsMakeTempFolder(const std::string& pattern) {
    static const char digits[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    if (pattern.size() < 6 || pattern.compare(pattern.size() - 6, 6, "XXXXXX") != 0) {
        errno = EINVAL;
        return "";
    }
    for (int attempt = 0; attempt < 100; attempt++) {
        std::string name = pattern;
        for (size_t i = name.size() - 6; i < name.size(); i++) {
            unsigned int r = 0;
            if (rand_s(&r) != 0) {
                errno = EIO;
                return "";
            }
            name[i] = digits[r % (sizeof digits - 1)];
        }
        if (_wmkdir(wide(name).c_str()) == 0) return name;
        if (errno != EEXIST) return "";
    }
    errno = EEXIST;
    return "";
}

bool fileOsRemoveFolder(const std::string& path) {
    return _wrmdir(wide(path).c_str()) == 0;
}

bool fileOsIsOutOfSpace(int err) {
    return err == ENOSPC;
}
