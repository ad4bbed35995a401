// Runs a python3 script over an input file, so that the gallery's encodings
// and hashes are checked against Python's own codecs and a djb2 written
// independently of ours.
#pragma once

#include "TestSupport/CommandOutput.h"
#include "TestSupport/ScratchFolder.h"

#include <optional>
#include <string>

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
