/*
 * Computes the connection name and socket path that the single-instance server and its clients
 * both derive from a window number and the environment. The name appends the number's 32-bit
 * pattern in hex. The path prefers an absolute runtime folder and otherwise uses the temporary
 * folder, with the effective user id after the name.
 */
#include "instance/KDIPCAddress.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include <unistd.h>

namespace {

std::string Variable(const char* name)
{
    // An unset variable and an empty one both give an empty string, so callers treat them alike.
    const char* value = std::getenv(name);
    return value != nullptr ? std::string(value) : std::string();
}

// The temporary folder without the slashes a variable may end in.
std::string TemporaryFolder()
{
    std::string folder = Variable("TMPDIR");
    // At least one character is kept, so a TMPDIR of "/" stays "/", while "/scratch//" becomes
    // "/scratch".
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder.empty() ? std::string("/tmp") : folder;
}

} // namespace

std::string KDIPCConnectionName(int windowNumber)
{
    char number[16];
    // The cast prints a negative number as its unsigned pattern, so -1 gives ffffffff; at most 8
    // hex digits plus the terminator fit in 16 bytes.
    std::snprintf(number, sizeof number, "%x", static_cast<uint32_t>(windowNumber));
    return std::string("com.quelbrix.ORVELBoardSoftwareDistributedObjectsServer") + number;
}

std::string KDIPCSocketPath(const std::string& connectionName)
{
    const std::string runtime = Variable("XDG_RUNTIME_DIR");
    // A relative runtime folder is skipped because it would resolve against the current directory.
    if (!runtime.empty() && runtime.front() == '/')
        return runtime + "/" + connectionName;
    // With the user id after the name, users who share one temporary folder get different socket
    // names.
    return TemporaryFolder() + "/" + connectionName + "-" + std::to_string(::geteuid());
}
