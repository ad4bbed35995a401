// The ".url" and ".desktop" shortcut readers.
#include "libVantricaDocument/InternetShortcut.h"

#include "foundation/FileManipulator.h"
#include "foundation/FilePathText.h"
#include "foundation/StreamFactory.h"

#include <cstdio>
#include <memory>
#include <utility>

namespace {

std::string_view Trim(std::string_view text)
{
    // Only spaces and tabs count as blanks. "  a b\t" gives "a b", and an all-blank line gives an
    // empty view.
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return std::string_view();
    const size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

bool EqualsNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); i++) {
        // Folding is ASCII only: bytes outside A to Z, including UTF-8 multibyte bytes, must match
        // exactly.
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

// The character an escape of a ".desktop" string value stands for; any
// other escaped character stands for itself.
char Unescaped(char escaped)
{
    constexpr std::pair<char, char> kEscapes[] = {{'s', ' '}, {'n', '\n'}, {'t', '\t'}, {'r', '\r'}};
    for (const auto& [name, meaning] : kEscapes)
        if (escaped == name)
            return meaning;
    return escaped;
}

// The escapes a ".desktop" string value may hold.
std::string Unescape(std::string_view value)
{
    std::string out;
    for (size_t i = 0; i < value.size(); i++) {
        // A backslash as the last byte has nothing to escape and is kept as it is. "a\sb" becomes
        // "a b", "x\\y" becomes "x\y", and "x\q" becomes "xq".
        if (value[i] != '\\' || i + 1 == value.size()) {
            out.push_back(value[i]);
            continue;
        }
        // The pre-increment consumes the escaped character, so it is not copied a second time.
        out.push_back(Unescaped(value[++i]));
    }
    return out;
}

// An address is written into a link file of our own later: a line break or
// another control character in it would change that file's meaning.
bool IsUsableAddress(std::string_view address)
{
    if (address.empty() || !FilePathText::IsUtf8(address))
        return false;
    for (const char c : address)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            return false;
    return true;
}

struct KeyFileValues
{
    // The flags record that a key was met even when its value was empty, so a later duplicate
    // cannot replace a first empty value.
    bool sawType = false;
    bool sawUrl = false;
    std::string type;
    std::string url;
};

// Walks the lines of the one group that matters; the first value of a key
// counts. ".url" files follow the Windows rules (names ignore case), the
// freedesktop entries their own (names are exact).
KeyFileValues ReadGroup(std::string_view bytes, bool desktopEntry)
{
    constexpr std::string_view kBom = "\xEF\xBB\xBF";
    // The UTF-8 byte order mark is dropped only at the very start of the bytes.
    if (bytes.substr(0, kBom.size()) == kBom)
        bytes.remove_prefix(kBom.size());
    KeyFileValues values;
    bool inGroup = false;
    bool groupSeen = false;
    while (!bytes.empty()) {
        const size_t end = bytes.find('\n');
        std::string_view line = bytes.substr(0, end);
        bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
        // Lines are split on LF and a trailing CR is removed, so CRLF and LF files read the same.
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        line = Trim(line);
        if (line.empty() || line.front() == '#' || line.front() == ';')
            continue;
        if (line.front() == '[') {
            const size_t close = line.find(']');
            const std::string_view group =
                close == std::string_view::npos ? std::string_view() : line.substr(1, close - 1);
            // ".desktop" headers must read exactly "Desktop Entry". ".url" headers are trimmed and
            // compared ignoring case, so "[ internetshortcut ]" counts.
            const bool match = desktopEntry ? group == "Desktop Entry" : EqualsNoCase(Trim(group), "InternetShortcut");
            // A second "[Desktop Entry]" is not part of the first.
            inGroup = match && !(desktopEntry && groupSeen);
            // groupSeen stays true after the first match. A repeated ".url" header reopens the
            // group, but sawUrl still keeps the first URL.
            groupSeen = groupSeen || match;
            continue;
        }
        const size_t equals = line.find('=');
        // Lines outside the group, and lines without '=', are skipped rather than ending the read.
        if (!inGroup || equals == std::string_view::npos)
            continue;
        const std::string_view key = Trim(line.substr(0, equals));
        const std::string_view value = Trim(line.substr(equals + 1));
        const bool isUrl = desktopEntry ? key == "URL" : EqualsNoCase(key, "URL");
        if (isUrl && !values.sawUrl) {
            values.sawUrl = true;
            // Only ".desktop" values are unescaped; a ".url" value is kept byte for byte apart
            // from trimming.
            values.url = desktopEntry ? Unescape(value) : std::string(value);
        } else if (desktopEntry && key == "Type" && !values.sawType) {
            values.sawType = true;
            values.type = std::string(value);
        }
    }
    return values;
}

} // namespace

bool CInternetShortcut::IsDesktopEntryName(const COrvelFilePath& path)
{
    return path.GetFileExtension().CompareNoCase(u".desktop") == 0;
}

bool CInternetShortcut::IsShortcutName(const COrvelFilePath& path)
{
    return path.IsURLShortCut() || IsDesktopEntryName(path);
}

eOutsideShortcutKind CInternetShortcut::Parse(std::string_view bytes, bool desktopEntry, std::string& address)
{
    address.clear();
    // Oversized input is not parsed. Read asks for kMaxBytes + 1 bytes so that a longer file
    // reaches this test.
    if (bytes.size() > kMaxBytes)
        return eOutsideShortcutKind::None;
    const KeyFileValues values = ReadGroup(bytes, desktopEntry);
    // A launcher is reported without looking at its URL. Any type other than Link, including one
    // that was never given, yields None.
    if (desktopEntry && values.type == "Application")
        return eOutsideShortcutKind::Program;
    if (desktopEntry && values.type != "Link")
        return eOutsideShortcutKind::None;
    // ".url" files skip the type tests; for both formats a URL key must have been met and its
    // value must pass IsUsableAddress.
    if (!values.sawUrl || !IsUsableAddress(values.url))
        return eOutsideShortcutKind::None;
    // The address is filled only on success; every other return leaves it cleared.
    address = values.url;
    return eOutsideShortcutKind::WebAddress;
}

eOutsideShortcutKind CInternetShortcut::Read(const COrvelFilePath& path, CAtlString& address)
{
    address.Empty();
    // The name alone picks the format; a directory named like a shortcut is refused before it is
    // opened.
    if (!IsShortcutName(path) || path.IsDirectory())
        return eOutsideShortcutKind::None;
    // The deleter is fclose, so every return below closes the file.
    std::unique_ptr<FILE, int (*)(FILE*)> file(CFileManipulator::OpenFile(path, "rb"), &std::fclose);
    if (!file)
        return eOutsideShortcutKind::None;
    std::string bytes(kMaxBytes + 1, '\0');
    // A file of at most kMaxBytes gives got below the buffer size; a longer one fills the buffer
    // and Parse rejects it.
    const size_t got = std::fread(bytes.data(), 1, bytes.size(), file.get());
    // A read error gives None; reaching end of file is not an error.
    if (std::ferror(file.get()) != 0)
        return eOutsideShortcutKind::None;
    // Shrinking to got drops the unused zero padding before parsing.
    bytes.resize(got);
    std::string utf8;
    const eOutsideShortcutKind kind = Parse(bytes, IsDesktopEntryName(path), utf8);
    if (kind == eOutsideShortcutKind::WebAddress) {
        // Conversion to UTF-16 happens only for WebAddress; a Program result leaves the address
        // empty.
        const std::u16string wide = FilePathText::FromUtf8(utf8);
        address = CAtlString(wide.c_str(), static_cast<int>(wide.size()));
    }
    return kind;
}
