// xmllint on the messages the host sends movies: an outside parser's word on
// whether a message is well-formed and on the text a movie reads from it.
#pragma once

#include "TestSupport/ScratchFolder.h"

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

inline constexpr const char* kXmllintMissing = "xmllint is not installed";

inline bool HaveXmllint()
{
    return std::system("xmllint --version >/dev/null 2>&1") == 0;
}

// xmllint's output for the message with the given options (quoted by the
// caller), or nothing when it refuses the message.
inline std::optional<std::string> RunXmllint(const std::string& options, const std::string& message)
{
    ScratchFolder folder;
    if (!folder.IsReady() || !folder.Write("message.xml", message))
        return std::nullopt;
    const std::string command = "xmllint " + options + " '" + folder.File("message.xml") + "' 2>/dev/null";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr)
        return std::nullopt;
    std::string output;
    char buffer[4096];
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        output.append(buffer, n);
    if (::pclose(pipe) != 0)
        return std::nullopt;
    return output;
}

inline bool XmllintTakes(const std::string& message)
{
    return RunXmllint("--noout", message).has_value();
}

// What an XPath expression (without single quotes) gives on the message,
// without the line break xmllint ends its answer with.
inline std::optional<std::string> XmllintXPath(const std::string& expression, const std::string& message)
{
    std::optional<std::string> output = RunXmllint("--xpath '" + expression + "'", message);
    if (output.has_value() && !output->empty() && output->back() == '\n')
        output->pop_back();
    return output;
}
