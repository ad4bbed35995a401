// Outside tools run from tests (xmllint, zip, unzip, touch) through the
// shell, with paths quoted for it.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

inline std::string Quote(const std::string& path)
{
    return "'" + path + "'";
}

// The command's exit status; its output is dropped.
inline int RunQuietly(const std::string& command)
{
    return std::system((command + " >/dev/null 2>&1").c_str());
}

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
