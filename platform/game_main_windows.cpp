// The entry of the Windows game, a program without a console: standard output and error go to
// stdout.txt and stderr.txt beside quorix.exe, or in %LOCALAPPDATA%\Quorix when that folder takes
// no file (Program Files, a read-only stick or share). The paths are wide: a folder's name may lie
// outside the system's code page ("Игры" on a Western Windows), where the C library's narrow
// names cannot reach it.
#include <SDL.h>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <windows.h>

#undef main

namespace {

std::wstring exeFolder() {
    std::wstring path(32768, L'\0');
    const DWORD n = GetModuleFileNameW(nullptr, &path[0], DWORD(path.size()));
    if (n == 0 || n >= path.size()) return L"";
    path.resize(n);
    const size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? L"" : path.substr(0, slash);
}

// Both streams into FOLDER, when a file can be made there.
bool redirectInto(const std::wstring& folder) {
    if (folder.empty()) return false;
    const std::wstring out = folder + L"\\stdout.txt", err = folder + L"\\stderr.txt";
    // Tried on a file of its own first: a failed freopen would leave the stream closed.
    FILE* probe = _wfopen(out.c_str(), L"w");
    if (!probe) return false;
    std::fclose(probe);
    if (!_wfreopen(out.c_str(), L"w", stdout) || !_wfreopen(err.c_str(), L"w", stderr))
        return false;
    std::setvbuf(stdout, nullptr, _IOLBF, BUFSIZ);
    std::setvbuf(stderr, nullptr, _IONBF, 0);
    return true;
}

void redirectOutput() {
    if (redirectInto(exeFolder())) return;
    const wchar_t* local = _wgetenv(L"LOCALAPPDATA");
    if (!local || !*local) return;
    const std::wstring folder = std::wstring(local) + L"\\Quorix";
    CreateDirectoryW(folder.c_str(), nullptr);
    redirectInto(folder);
}

} // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    redirectOutput();
    // Classic SDL's DirectInput needs the program's handle; sdl12-compat takes and ignores it.
    SDL_SetModuleHandle(instance);
    std::exit(SDL_main(__argc, __argv));
}
