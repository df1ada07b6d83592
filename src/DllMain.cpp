// The library's entry point. All start-up and shut-down work happens in static constructors and
// destructors; loading touches no registry, file, COM object, socket or thread.
#include <windows.h>

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID)
{
    return TRUE;
}
