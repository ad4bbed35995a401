/*
 * Implements the shell path helpers over zero-terminated UTF-16 buffers that use "/" as the
 * separator. Every extension lookup goes through one template scan, shared by the UTF-16 and the
 * char versions. The find, rename and remove calls differ only in what they do at the dot it
 * returns. Calls that write into the buffer assume it holds MAX_PATH units. The file checks turn
 * the path into UTF-8 and ask the file system.
 */
#include "foundation/ShellPath.h"

#include "foundation/FilePathText.h"

#include <algorithm>
#include <cstring>
#include <string>

#include <sys/stat.h>

namespace {

size_t Length(LPCWSTR p)
{
    // A null path counts as empty, so the callers below treat it as length 0 without touching it.
    return p ? std::char_traits<char16_t>::length(p) : 0;
}

template <typename Unit>
int ExtensionIndex(const Unit* path, size_t length)
{
    // Scans from the end, and a "/" met before any "." means the last component has no extension:
    // "a/b.c" gives 3, "a.b/c" gives -1.
    for (size_t i = length; i-- > 0;) {
        if (path[i] == Unit('/'))
            return -1;
        if (path[i] == Unit('.'))
            return int(i);
    }
    return -1;
}

} // namespace

int GetExtensionIndex(LPCWSTR path)
{
    return path ? ExtensionIndex(path, Length(path)) : -1;
}

int GetExtensionIndexA(const char* path)
{
    return path ? ExtensionIndex(path, std::strlen(path)) : -1;
}

LPCWSTR PathFindExtension(LPCWSTR path)
{
    const int i = GetExtensionIndex(path);
    return i < 0 ? nullptr : path + i;
}

LPWSTR PathFindExtension(LPWSTR path)
{
    const int i = GetExtensionIndex(path);
    return i < 0 ? nullptr : path + i;
}

BOOL PathRenameExtension(LPWSTR path, LPCWSTR ext)
{
    const int dot = GetExtensionIndex(path);
    const size_t extLength = Length(ext);
    // The result needs the units up to the dot, the dot, ext and a terminator, which is dot +
    // extLength + 2. With dot 250 and a 7-unit ext that is 259, which fits.
    if (dot < 0 || size_t(dot) + extLength + 2 > MAX_PATH)
        return FALSE;
    std::copy_n(ext, extLength, path + dot + 1);
    path[dot + 1 + extLength] = 0;
    return TRUE;
}

int PathRemoveExtension(LPWSTR path)
{
    const int dot = GetExtensionIndex(path);
    if (dot >= 0)
        path[dot] = 0;
    return dot;
}

int PathRemoveExtensionA(char* path)
{
    const int dot = GetExtensionIndexA(path);
    if (dot >= 0)
        path[dot] = 0;
    return dot;
}

BOOL PathFileExists(LPCWSTR path)
{
    // An empty path is answered false without asking the file system.
    return path && *path && GetFSRefFromFilename(path, nullptr, false, false) == noErr;
}

BOOL PathIsDirectory(LPCWSTR path)
{
    struct stat st;
    // stat follows symbolic links, so a link to a folder counts as a folder.
    return path && *path && ::stat(FilePathText::ToUtf8(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

LPWSTR PathAddBackslash(LPWSTR path)
{
    const size_t n = Length(path);
    // An empty path, or one already ending in "/", is left as it is, and the call returns its end.
    if (n == 0 || path[n - 1] == u'/')
        return path + n;
    // Needs room for the "/" and a new terminator, that is n + 2 units.
    if (n + 1 >= MAX_PATH)
        return nullptr;
    path[n] = u'/';
    path[n + 1] = 0;
    return path + n + 1;
}

LPWSTR PathRemoveBackslash(LPWSTR path)
{
    size_t n = Length(path);
    // The n > 1 bound keeps the first unit, so "/" and "///" both end as "/".
    while (n > 1 && path[n - 1] == u'/')
        path[--n] = 0;
    return path + n;
}

LPCWSTR PathFindFileName(LPCWSTR path)
{
    size_t end = Length(path);
    // Steps back over trailing "/" first, then to the previous "/", so the trailing ones stay with
    // the name.
    while (end > 0 && path[end - 1] == u'/')
        --end;
    while (end > 0 && path[end - 1] != u'/')
        --end;
    return path + end;
}

LPWSTR PathFindFileName(LPWSTR path)
{
    return const_cast<LPWSTR>(PathFindFileName(static_cast<LPCWSTR>(path)));
}

const char* PathFindFileNameA(const char*)
{
    return nullptr;
}

BOOL PathRemoveFileSpec(LPWSTR path)
{
    size_t n = Length(path);
    if (n == 0)
        return FALSE;
    // Without a trailing "/", the path is cut at its last "/": "a/b/c" becomes "a/b", while "abc"
    // and "/abc" become empty.
    if (path[n - 1] != u'/') {
        const std::u16string_view text(path, n);
        const size_t slash = text.find_last_of(u'/');
        path[slash == std::u16string_view::npos ? 0 : slash] = 0;
        return TRUE;
    }
    while (n > 0 && path[n - 1] == u'/')
        --n;
    // The unit before the run of trailing "/" is cut (nothing before it: all cut).
    path[n == 0 ? 0 : n - 1] = 0;
    return TRUE;
}

BOOL PathAppend(LPWSTR path, LPCWSTR more)
{
    size_t n = Length(path);
    // Refuses a path longer than MAX_PATH - 1 units, which leaves no room for even a terminator.
    if (n > MAX_PATH - 1)
        return FALSE;
    const size_t moreLength = Length(more);
    // Adds one "/" only when neither side has one there. "a" + "b" and "a/" + "b" both give "a/b",
    // and an empty more still adds it ("a" gives "a/").
    if (n > 0 && path[n - 1] != u'/' && (moreLength == 0 || more[0] != u'/') && n + 1 < MAX_PATH)
        path[n++] = u'/';
    // Copies only as much of more as fits before the terminator, and still returns TRUE when more
    // is cut short.
    const size_t room = MAX_PATH - 1 - n;
    const size_t take = std::min(room, moreLength);
    std::copy_n(more, take, path + n);
    path[n + take] = 0;
    return TRUE;
}

BOOL PathCanonicalize(LPWSTR out, LPCWSTR in)
{
    const size_t n = Length(in);
    if (n == 0) {
        if (out)
            out[0] = 0;
        return FALSE;
    }
    // Walks the segments from the end. Each ".." raises a count of segments still to drop, and the
    // output is built backwards. For "a/b/../c", "c" is kept, ".." sets pending to 1, "b" uses it
    // up, and "a" is kept, giving "a/c".
    const std::u16string_view text(in, n);
    std::u16string reversed;
    int pending = 0;
    size_t end = n;
    for (;;) {
        const size_t slash = end == 0 ? std::u16string_view::npos : text.find_last_of(u'/', end - 1);
        const bool first = slash == std::u16string_view::npos;
        const size_t begin = first ? 0 : slash + 1;
        const std::u16string_view segment = text.substr(begin, end - begin);
        if (segment == u".") {
        } else if (segment == u"..") {
            ++pending;
        } else if (first) {
            // The first segment is kept only when no ".." is still waiting, and it gets no "/" of
            // its own.
            if (pending == 0)
                reversed.append(segment.rbegin(), segment.rend());
        } else if (segment.empty()) {
            // An empty segment comes from "//". It keeps its "/" unless a ".." is waiting, which
            // it then uses up.
            if (pending == 0)
                reversed += u'/';
            else
                --pending;
        } else if (pending > 0) {
            --pending;
        } else {
            reversed.append(segment.rbegin(), segment.rend());
            reversed += u'/';
        }
        if (first)
            break;
        end = slash;
    }
    // Reading the reversed text backwards restores the order; out must have room for it and a
    // terminator.
    std::copy(reversed.rbegin(), reversed.rend(), out);
    out[reversed.size()] = 0;
    return TRUE;
}

int PathIsExe(LPCWSTR path)
{
    struct stat st;
    if (!path || !*path || ::stat(FilePathText::ToUtf8(path).c_str(), &st) != 0)
        return -1;
    // Counts as executable a regular file with any of the owner, group or other execute bits set.
    return S_ISREG(st.st_mode) && (st.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) ? 1 : 0;
}

bool NameMatchesPattern(std::u16string_view name, std::u16string_view pattern)
{
    // p walks the pattern and s the name; a "?" or an equal unit moves both ahead together.
    size_t p = 0, s = 0;
    while (s < name.size()) {
        if (p < pattern.size() && pattern[p] == u'*') {
            ++p;
            if (p < pattern.size() && pattern[p] == u'*') {
                ++s; // a second "*": skip one unit, go on with it
                continue;
            }
            // After one "*", name units are skipped until one equals the next pattern unit (or
            // that unit is "?"), with no going back. So "*.txt" stops at the first "." of
            // "a.b.txt" and fails there. A trailing "*" skips the rest of the name.
            while (s < name.size() && !(p < pattern.size() && (pattern[p] == name[s] || pattern[p] == u'?')))
                ++s;
            continue;
        }
        if (p >= pattern.size())
            return false;
        if (pattern[p] != u'?' && pattern[p] != name[s])
            return false;
        ++p;
        ++s;
    }
    // The name matches when the pattern is used up, or when only a last "*" is left.
    return p == pattern.size() || (pattern[p] == u'*' && p + 1 == pattern.size());
}
