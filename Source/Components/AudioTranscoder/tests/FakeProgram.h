// Shell scripts that stand in for the encoder and the FLV metadata tool:
// each records its argument vector, one word a line, in a log beside itself
// and ends as an environment variable says ("0" also creates the file named
// by its last word, as a real encoder would; "signal" kills itself).
#pragma once

#include "TestSupport/ScratchFolder.h"

#include <string>
#include <vector>

#include <sys/stat.h>

inline std::string WriteFakeProgram(const ScratchFolder& folder, const std::string& name,
                                    const std::string& statusVariable)
{
    folder.Write(name, "#!/bin/sh\n"
                       "printf '%s\\n' \"$0\" \"$@\" > \"$0.log\"\n"
                       "for last in \"$@\"; do :; done\n"
                       "case \"${" +
                           statusVariable +
                           ":-0}\" in\n"
                           "  signal) kill -KILL $$ ;;\n"
                           "  0) : >> \"$last\"; exit 0 ;;\n"
                           "  *) exit \"$" +
                           statusVariable +
                           "\" ;;\n"
                           "esac\n");
    chmod(folder.U8(name).c_str(), 0755);
    return folder.U8(name);
}

// The recorded argument vector of the last run, or nothing when it never ran.
inline std::vector<std::string> RecordedArguments(const ScratchFolder& folder, const std::string& name)
{
    std::vector<std::string> words;
    if (!folder.Exists(name + ".log"))
        return words;
    const std::string text = folder.Read(name + ".log");
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        words.push_back(text.substr(start, end - start));
    return words;
}
