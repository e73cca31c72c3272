// Stand-in for what Windows does when the colour setting changes: broadcasts WM_SETTINGCHANGE
// with "ImmersiveColorScheme" (or the area given as the first argument) to every top-level
// window, from a process of its own.
#include <windows.h>

int wmain(int argc, wchar_t **argv)
{
    const wchar_t *area = argc > 1 ? argv[1] : L"ImmersiveColorScheme";
    DWORD_PTR result = 0;
    const LRESULT sent =
        SendMessageTimeoutW(HWND_BROADCAST, WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(area),
                            SMTO_ABORTIFHUNG, 5000, &result);
    return sent ? 0 : 1;
}
