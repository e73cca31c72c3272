// Stand-in for tasklist.exe, whose Wine version prints nothing: answers
// `tasklist /FI "IMAGENAME eq <name>" /FO CSV /NH` from a Toolhelp32 snapshot, in the real one's
// CSV (CRLF line ends, every field quoted, memory as "12,345 K"), or its "no tasks" message.
#include "utf8.h"

#include <windows.h>

#include <psapi.h>
#include <tlhelp32.h>

#include <cstdio>
#include <cwchar>
#include <string>

namespace {
// "12345" -> "12,345"
std::string grouped(unsigned long long value)
{
    std::string digits = std::to_string(value);
    // Works from the right, so an inserted comma never shifts a position still to come: 1234567
    // has seven digits, i is 4 and then 1, giving "1234,567" and "1,234,567". Three digits or
    // fewer start at 0 or below and stay as they are, which needs the signed i.
    for (int i = int(digits.size()) - 3; i > 0; i -= 3)
        digits.insert(std::size_t(i), ",");
    return digits;
}
} // namespace

int wmain(int argc, wchar_t **argv)
{
    std::wstring image;
    bool csv = false;
    bool noHeader = false;
    for (int i = 1; i < argc; ++i) {
        // An option that takes a value counts only when one follows; a trailing /FI is skipped
        // without an error.
        if (_wcsicmp(argv[i], L"/FI") == 0 && i + 1 < argc) {
            const wchar_t *filter = argv[++i];
            const wchar_t prefix[] = L"IMAGENAME eq ";
            if (_wcsnicmp(filter, prefix, wcslen(prefix)) != 0) {
                std::fputs(
                    "ERROR: Invalid argument/option - this stand-in knows IMAGENAME eq only.\r\n",
                    stderr);
                return 1;
            }
            image = filter + wcslen(prefix);
        } else if (_wcsicmp(argv[i], L"/FO") == 0 && i + 1 < argc) {
            csv = _wcsicmp(argv[++i], L"CSV") == 0;
        } else if (_wcsicmp(argv[i], L"/NH") == 0) {
            noHeader = true;
        }
    }
    // Stays false unless /FO CSV was given, so leaving the option out ends here too.
    if (!csv) {
        std::fputs("ERROR: this stand-in writes CSV only.\r\n", stderr);
        return 1;
    }
    std::string out;
    if (!noHeader)
        out += "\"Image Name\",\"PID\",\"Session Name\",\"Session#\",\"Mem Usage\"\r\n";
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return 1;
    PROCESSENTRY32W entry{};
    // Process32FirstW fails unless dwSize holds the structure's size beforehand.
    entry.dwSize = sizeof entry;
    int found = 0;
    for (BOOL more = Process32FirstW(snapshot, &entry); more;
         more = Process32NextW(snapshot, &entry)) {
        // Compares the whole name, ignoring case. Without a filter, every process is listed.
        if (!image.empty() && _wcsicmp(entry.szExeFile, image.c_str()) != 0)
            continue;
        // Stays 0 for a process that cannot be opened or measured; its row is still written, with
        // "0 K".
        unsigned long long kilobytes = 0;
        if (HANDLE process =
                OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, entry.th32ProcessID)) {
            PROCESS_MEMORY_COUNTERS counters{};
            if (GetProcessMemoryInfo(process, &counters, sizeof counters))
                kilobytes = counters.WorkingSetSize / 1024;
            CloseHandle(process);
        }
        out += "\"" + utf8(entry.szExeFile) + "\",\"" + std::to_string(entry.th32ProcessID) +
               "\",\"Console\",\"1\",\"" + grouped(kilobytes) + " K\"\r\n";
        ++found;
    }
    CloseHandle(snapshot);
    // Replaces the header as well, and the exit code is still 0, so a caller must read the text to
    // learn that nothing matched.
    if (found == 0)
        out = "INFO: No tasks are running which match the specified criteria.\r\n";
    std::fwrite(out.data(), 1, out.size(), stdout);
    return 0;
}
