// Runs a program the way the main program runs a transcoder: an argument
// vector, no shell, standard input from /dev/null, and both output streams
// collected. The environment is the test's own with some names replaced.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

struct ChildResult
{
    bool exited = false; // ended normally
    int status = -1;     // exit status (0..255) when it ended normally
    int signal = 0;      // the signal that ended it otherwise
    std::string out;
    std::string err;
};

// Environment entries to set; a value of std::nullopt removes the name.
using EnvironmentChanges = std::map<std::string, std::optional<std::string>>;

ChildResult RunChildProgram(const std::string& path, const std::vector<std::string>& words,
                            const EnvironmentChanges& environment = {}, const std::string& folder = "");

// Whether an executable file exists at the path.
bool ProgramExists(const std::string& path);
