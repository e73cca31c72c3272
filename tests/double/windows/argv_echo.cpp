// Stand-in for scrcpy.exe: reports what it was given, the way scrcpy reads it on Windows
// (CommandLineToArgvW on the command line), so the test sees exactly the arguments a real
// scrcpy would. Each value is hex-encoded UTF-8, one per line, so no quoting gets in the way.
#include "utf8.h"

#include <windows.h>

#include <shellapi.h>

#include <cstdio>
#include <string>

namespace {
void print(const char *tag, const wchar_t *value)
{
    static const char digits[] = "0123456789abcdef";
    std::string line = tag;
    line += ' ';
    for (unsigned char c : utf8(value)) {
        line += digits[c >> 4];
        line += digits[c & 15];
    }
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stdout);
}

void printVariable(const char *tag, const wchar_t *name)
{
    wchar_t value[32768];
    const DWORD size = GetEnvironmentVariableW(name, value, 32768);
    if (size == 0 || size >= 32768)
        return; // absent: no line
    print(tag, value);
}
} // namespace

int wmain(int, wchar_t **)
{
    int count = 0;
    wchar_t **argv = CommandLineToArgvW(GetCommandLineW(), &count);
    for (int i = 1; argv && i < count; ++i)
        print("ARG", argv[i]);
    printVariable("ADB", L"ADB");
    printVariable("PATH", L"PATH");
    wchar_t cwd[MAX_PATH * 4];
    if (GetCurrentDirectoryW(MAX_PATH * 4, cwd))
        print("CWD", cwd);
    std::fflush(stdout);
    return 0;
}
