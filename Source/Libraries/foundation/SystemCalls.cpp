/*
 * Provides Win32 and class-library calls on this host. A process-wide last-error value and the
 * version class are held in atomics. Tick counts and sleeps come from the standard chrono clock
 * and thread library, and system colours come from a fixed table. The remaining calls return fixed
 * values.
 */
#include "foundation/SystemCalls.h"

#include <atomic>
#include <chrono>
#include <new>
#include <thread>

namespace {

// A single atomic shared by all threads: one thread's SetLastError is seen by any thread's
// GetLastError.
std::atomic<DWORD> g_lastError_G{0};

// Colours of a light desktop theme for the indices that the host's theme
// supplied: menu, window, menu text, borders, workspace, highlight.
struct tagSYSCOLOR_ROW
{
    int index;
    COLORREF colour;
};
constexpr tagSYSCOLOR_ROW kSysColours[] = {
    {4, RGB(0xF0, 0xF0, 0xF0)},  // menu background
    {5, RGB(0xFF, 0xFF, 0xFF)},  // document window background
    {6, 0},                      // window frame
    {7, RGB(0x00, 0x00, 0x00)},  // menu text
    {8, 0},                      // window text
    {9, 0},                      // caption text
    {10, RGB(0xA0, 0xA0, 0xA0)}, // active border
    {11, RGB(0xC8, 0xC8, 0xC8)}, // inactive border
    {12, RGB(0xE8, 0xE8, 0xE8)}, // application workspace
    {13, RGB(0xB5, 0xD5, 0xFF)}, // highlight
    {14, RGB(0x00, 0x00, 0x00)}, // highlighted text
    {15, 0xE6E6E6},              // button face
};

} // namespace

void SetLastError(DWORD code)
{
    g_lastError_G.store(code);
}

DWORD GetLastError()
{
    return g_lastError_G.load();
}

DWORD GetTickCount()
{
    const auto since = std::chrono::steady_clock::now().time_since_epoch();
    // The 64-bit millisecond count is truncated to 32 bits, which is where the wrap comes from.
    return static_cast<DWORD>(std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
}

void Sleep(DWORD milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

BOOL DeleteObject(HGDIOBJ object)
{
    if (object == nullptr)
        return FALSE;
    ::operator delete(object);
    return TRUE;
}

COLORREF GetSysColor(int index)
{
    // This is a linear search of the table; an unlisted index returns 0, the same value that
    // several rows hold, so a caller cannot tell the two apart.
    for (const tagSYSCOLOR_ROW& row : kSysColours) {
        if (row.index == index)
            return row.colour;
    }
    return 0;
}

// For 0x1049 the value is above 0x103F and at most 0x104F, so the class is 2. Values from 0x1050
// up give 3, and those below 0x1020 give -1. This function never returns -2.
int ClassifyOSXVersion(uint32_t bcdVersion)
{
    if (bcdVersion < 0x1020)
        return -1;
    if (bcdVersion <= 0x102F)
        return 0;
    if (bcdVersion <= 0x103F)
        return 1;
    if (bcdVersion <= 0x104F)
        return 2;
    return 3;
}

namespace {

constexpr int kHostOSXVersion = 3;
std::atomic<int> osxVersion_G{kHostOSXVersion};

} // namespace

int CurrentMachineOSXVersion()
{
    // Relaxed ordering suffices because the class is a standalone value, with no other data
    // published alongside it.
    return osxVersion_G.load(std::memory_order_relaxed);
}

void SetCurrentMachineOSXVersion(int versionClass)
{
    osxVersion_G.store(versionClass, std::memory_order_relaxed);
}

void ResetCurrentMachineOSXVersion()
{
    osxVersion_G.store(kHostOSXVersion, std::memory_order_relaxed);
}

void ReleaseStgMedium(STGMEDIUM*)
{}

BOOL AfxIsValidAddress(const void* pointer, UINT_PTR, BOOL)
{
    // Only null is checked; the size and writability arguments are ignored.
    return pointer != nullptr;
}

AFX_MODULE_STATE* AfxGetStaticModuleState()
{
    return nullptr;
}
