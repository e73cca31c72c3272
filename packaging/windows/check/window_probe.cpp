// Looks at the top-level windows of the Wine session it runs in, for the package check.
//   window_probe list           prints "<program>\t<class>\t<title>" for every visible
//                               top-level window
//   window_probe close <name>   posts WM_CLOSE, as the title bar's close button does, to every
//                               visible top-level window of the program named <name> (e.g.
//                               pelmora-desktop.exe); exit 1 when it has none
// Windows are matched by their program, not their title, because the title is translated.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

struct Window {
    HWND handle;
    std::wstring program;
    std::wstring className;
    std::wstring title;
};

std::wstring programOf(HWND handle)
{
    DWORD pid = 0;
    GetWindowThreadProcessId(handle, &pid);
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
    if (!process)
        return L"?";
    wchar_t path[MAX_PATH] = {};
    DWORD size = MAX_PATH;
    const BOOL ok = QueryFullProcessImageNameW(process, 0, path, &size);
    CloseHandle(process);
    if (!ok)
        return L"?";
    const std::wstring full(path, size);
    return full.substr(full.find_last_of(L"\\/") + 1);
}

BOOL CALLBACK collect(HWND handle, LPARAM context)
{
    if (!IsWindowVisible(handle))
        return TRUE;
    wchar_t className[256] = {};
    wchar_t title[512] = {};
    GetClassNameW(handle, className, 256);
    GetWindowTextW(handle, title, 512);
    reinterpret_cast<std::vector<Window> *>(context)->push_back(
        {handle, programOf(handle), className, title});
    return TRUE;
}

} // namespace

int wmain(int argc, wchar_t **argv)
{
    std::vector<Window> windows;
    EnumWindows(collect, reinterpret_cast<LPARAM>(&windows));
    const std::wstring command = argc > 1 ? argv[1] : L"";
    if (command == L"list") {
        // UTF-8 out, so a translated title survives the pipe.
        SetConsoleOutputCP(CP_UTF8);
        for (const Window &window : windows) {
            const std::wstring line =
                window.program + L'\t' + window.className + L'\t' + window.title + L'\n';
            char text[2048];
            const int length = WideCharToMultiByte(CP_UTF8, 0, line.c_str(), int(line.size()), text,
                                                   sizeof text, nullptr, nullptr);
            std::fwrite(text, 1, length, stdout);
        }
        return 0;
    }
    if (command == L"close" && argc > 2) {
        int closed = 0;
        for (const Window &window : windows) {
            if (_wcsicmp(window.program.c_str(), argv[2]) == 0) {
                PostMessageW(window.handle, WM_CLOSE, 0, 0);
                ++closed;
            }
        }
        std::printf("closed %d\n", closed);
        return closed ? 0 : 1;
    }
    std::fprintf(stderr, "usage: window_probe list | close <program.exe>\n");
    return 2;
}
