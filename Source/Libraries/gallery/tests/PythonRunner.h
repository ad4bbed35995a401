// Runs a python3 script over an input file, so that the gallery's encodings
// and hashes are checked against Python's own codecs and a djb2 written
// independently of ours.
#pragma once

#include "TestSupport/CommandOutput.h"
#include "TestSupport/ScratchFolder.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The script's standard output; it finds the input file's path in
// sys.argv[1]. Nothing when python3 cannot be run or the script fails.
inline std::optional<std::string> RunPython(const std::string& script, const std::string& input)
{
    ScratchFolder folder;
    if (!folder.IsReady() || !folder.Write("script.py", script) || !folder.Write("input", input))
        return std::nullopt;
    return CommandOutput("python3 '" + folder.File("script.py") + "' '" + folder.File("input") + "' 2>/dev/null");
}

inline constexpr const char* kPythonMissing = "python3 cannot be run: no outside reference";

// UTF-16 units as the little-endian bytes that kPythonReadUtf16 reads back.
inline std::string Utf16LeBytes(std::u16string_view units)
{
    std::string bytes;
    for (const char16_t unit : units)
        bytes += {char(unit & 0xFF), char(unit >> 8)};
    return bytes;
}

// Texts of one UTF-16 unit list per entry, each ended by a zero unit.
inline std::string ZeroSeparatedUtf16(const std::vector<std::u16string>& texts)
{
    std::string bytes;
    for (const std::u16string& text : texts)
        bytes += Utf16LeBytes(text + u'\0');
    return bytes;
}

// The start of a script over UTF-16 input: the input file's units as the
// tuple `units`.
inline constexpr const char* kPythonReadUtf16 = "import sys, struct\n"
                                                "data = open(sys.argv[1], 'rb').read()\n"
                                                "units = struct.unpack('<%dH' % (len(data) // 2), data)\n";
