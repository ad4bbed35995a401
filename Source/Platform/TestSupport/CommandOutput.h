// Runs an outside tool through the shell for tests that check our output
// against it (a parser, an interpreter) and hands back what it printed.
#pragma once

#include <cstdio>
#include <optional>
#include <string>

// The command's standard output; nothing when it cannot be started or ends
// with a status other than 0. The caller quotes what the shell must not
// split.
inline std::optional<std::string> CommandOutput(const std::string& command)
{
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
