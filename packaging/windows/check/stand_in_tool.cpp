// A stand-in adb.exe / scrcpy.exe for the package check: enough of both for the program to list
// one phone, look up its address and shut adb down. Every call is appended to journal.txt beside
// the executable, one line per call: the tool's name, then its arguments separated by spaces.
// Built statically so the tools folders need no runtime DLLs of their own.
#include <windows.h>

#include <string>

namespace {

std::wstring ownPath()
{
    wchar_t buffer[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, buffer, MAX_PATH);
    return std::wstring(buffer, length);
}

std::string utf8(const std::wstring &text)
{
    if (text.empty())
        return {};
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0,
                                         nullptr, nullptr);
    std::string out(size, '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), out.data(), size, nullptr,
                        nullptr);
    return out;
}

void append(const std::wstring &file, const std::string &line)
{
    // FILE_APPEND_DATA makes each single write land whole at the end, so calls that run side by
    // side do not overwrite each other's lines.
    HANDLE handle = CreateFileW(file.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return;
    DWORD written = 0;
    WriteFile(handle, line.data(), DWORD(line.size()), &written, nullptr);
    CloseHandle(handle);
}

void print(const char *text)
{
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), text, DWORD(lstrlenA(text)), &written, nullptr);
}

} // namespace

int wmain(int argc, wchar_t **argv)
{
    const std::wstring path = ownPath();
    const std::wstring::size_type slash = path.find_last_of(L"\\/");
    const std::wstring folder = path.substr(0, slash + 1);
    std::wstring tool = path.substr(slash + 1);
    if (tool.size() > 4 && _wcsicmp(tool.c_str() + tool.size() - 4, L".exe") == 0)
        tool.resize(tool.size() - 4);

    std::wstring joined;
    for (int i = 1; i < argc; ++i)
        joined += L' ' + std::wstring(argv[i]);
    append(folder + L"journal.txt", utf8(tool + joined) + "\r\n");

    const std::wstring first = argc > 1 ? argv[1] : L"";
    const std::wstring second = argc > 2 ? argv[2] : L"";
    if (_wcsicmp(tool.c_str(), L"scrcpy") == 0) {
        if (first == L"--version")
            print("scrcpy 3.3.4 <https://github.com/Genymobile/scrcpy>\r\n");
        return 0;
    }
    if (first == L"devices" && second == L"-l") {
        print("List of devices attached\r\n"
              "R58M42PELMORA          device product:e3qxeea model:Pixel_7 device:e3q "
              "transport_id:1\r\n\r\n");
        return 0;
    }
    if (first == L"version") {
        print("Android Debug Bridge version 1.0.41\r\nVersion 35.0.2-12147458\r\n");
        return 0;
    }
    if (first == L"-s" && joined.find(L" ip ") != std::wstring::npos) {
        print("    inet 192.168.1.23/24 brd 192.168.1.255 scope global wlan0\r\n");
        return 0;
    }
    return 0;
}
