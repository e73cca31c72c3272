// Stand-in for a long-running adb.exe (and, under another name, for a process the shutdown
// sweep must leave alone): does nothing until it is ended.
#include <windows.h>

int wmain(int, wchar_t **)
{
    Sleep(INFINITE);
    return 0;
}
