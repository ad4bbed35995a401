// Outside tools run from tests (xmllint, zip, unzip, touch) through the
// shell, with paths quoted for it.
#pragma once

#include "TestSupport/CommandOutput.h"
#include "TestSupport/ScratchFolder.h"

#include <cstdio>
#include <string>

#include <sys/stat.h>

// The command's standard output; empty when it failed.
inline std::string Output(const std::string& command)
{
    FILE* pipe = ::popen((command + " 2>/dev/null").c_str(), "r");
    if (pipe == nullptr)
        return std::string();
    std::string output;
    char buffer[4096];
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        output.append(buffer, n);
    return ::pclose(pipe) == 0 ? output : std::string();
}

// A shell script written into the folder as a program the test runs
// (readable and runnable by everyone, as an installed program is).
inline bool WriteProgram(const ScratchFolder& folder, const std::string& name, const std::string& script)
{
    return folder.Write(name, script) && ::chmod(folder.File(name).c_str(), 0755) == 0;
}
