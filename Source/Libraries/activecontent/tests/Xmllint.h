// xmllint on the messages the host sends movies: an outside parser's word on
// whether a message is well-formed and on the text a movie reads from it.
#pragma once

#include "activecontent/TestSupport/MovieTranscript.h"

#include "TestSupport/CommandOutput.h"
#include "TestSupport/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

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
    return CommandOutput("xmllint " + options + " '" + folder.File("message.xml") + "' 2>/dev/null");
}

inline bool XmllintTakes(const std::string& message)
{
    return RunXmllint("--noout", message).has_value();
}

// Each message must be one that xmllint finds well-formed.
inline void ExpectWellFormedForXmllint(const std::vector<std::string>& messages)
{
    for (const std::string& message : messages)
        EXPECT_TRUE(XmllintTakes(message)) << message;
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

// The values a recorded transcript has the host set in its movie: the
// messages it expects to be sent. Empty when the transcript does not parse.
inline std::vector<std::string> MessagesOfTranscript(const std::string& name)
{
    std::vector<tagTRANSCRIPT_STEP> steps;
    std::string error;
    std::vector<std::string> messages;
    if (!ParseTranscript(ReadTranscriptFile(name), steps, error))
        return messages;
    for (const tagTRANSCRIPT_STEP& step : steps)
        if (step.kind == "set")
            messages.push_back(step.text);
    return messages;
}
