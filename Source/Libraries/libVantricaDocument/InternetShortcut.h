// Shortcuts that other programs leave on a Linux machine and that stand for a
// web address or a program: Windows-style ".url" files ("[InternetShortcut]"
// with "URL=") and freedesktop ".desktop" entries ("[Desktop Entry]" with
// "Type=Link" and "URL=", or "Type=Application"). Both are key files from
// outside, so the reader accepts only what it can check: a bounded size, a
// UTF-8 address without control characters.
#pragma once

#include "foundation/OrvelFilePath.h"

#include <string>
#include <string_view>

enum class eOutsideShortcutKind {
    None,       // not a shortcut this reader knows, or a damaged one
    WebAddress, // a ".url" file or a ".desktop" entry of type Link
    Program,    // a ".desktop" launcher (type Application)
};

class CInternetShortcut
{
public:
    // Files larger than this are not read as shortcuts.
    static constexpr size_t kMaxBytes = 64 * 1024;

    // ".url" or ".desktop", ignoring case.
    static bool IsShortcutName(const COrvelFilePath& path);
    static bool IsDesktopEntryName(const COrvelFilePath& path);
    // The kind of the bytes read as a ".desktop" entry (desktopEntry true) or
    // a ".url" file; the address (UTF-8) is set only for WebAddress.
    static eOutsideShortcutKind Parse(std::string_view bytes, bool desktopEntry, std::string& address);
    // The same for a file, chosen by its name; None when it cannot be read.
    static eOutsideShortcutKind Read(const COrvelFilePath& path, CAtlString& address);
};
