// Runs an outside tool through the shell for tests that check our output
// against it (a parser, an interpreter) and hands back what it printed.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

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

// Whether the shell finds the named program.
inline bool HaveTool(const char* name)
{
    return std::system((std::string("command -v ") + name + " >/dev/null 2>&1").c_str()) == 0;
}

// The command's exit status as std::system gives it, its output and errors
// discarded.
inline int RunQuietly(const std::string& command)
{
    return std::system((command + " >/dev/null 2>&1").c_str());
}

// A path in single quotes for the shell (test paths hold no quote).
inline std::string Quote(const std::string& path)
{
    return "'" + path + "'";
}

// The lines the command printed, without their line ends; its errors are
// discarded and its status ignored.
inline std::vector<std::string> OutputLines(const std::string& command)
{
    std::vector<std::string> lines;
    FILE* pipe = ::popen((command + " 2>/dev/null").c_str(), "r");
    if (pipe == nullptr)
        return lines;
    char buffer[4096];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
        std::string line(buffer);
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
            line.pop_back();
        lines.push_back(line);
    }
    (void)::pclose(pipe);
    return lines;
}
