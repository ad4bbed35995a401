// Runs a python3 script over an input file, so that the gallery's encodings
// and hashes are checked against Python's own codecs and a djb2 written
// independently of ours.
#pragma once

#include "TestSupport/ScratchFolder.h"

#include <cstdio>
#include <optional>
#include <string>

// The script's standard output; it finds the input file's path in
// sys.argv[1]. Nothing when python3 cannot be run or the script fails.
inline std::optional<std::string> RunPython(const std::string& script, const std::string& input)
{
    ScratchFolder folder;
    if (!folder.IsReady() || !folder.Write("script.py", script) || !folder.Write("input", input))
        return std::nullopt;
    const std::string command = "python3 '" + folder.File("script.py") + "' '" + folder.File("input") + "' 2>/dev/null";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr)
        return std::nullopt;
    std::string output;
    char buffer[65536];
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        output.append(buffer, n);
    if (::pclose(pipe) != 0)
        return std::nullopt;
    return output;
}

inline constexpr const char* kPythonMissing = "python3 cannot be run: no outside reference";
