// Where the single-instance server of the board software's programs
// listens: a local socket named after a window number, in the user's
// runtime folder. The running program's server and the programs that send
// it messages (the screen-capture program among them) find it here, so both
// sides always name the same socket.
#pragma once

#include <string>

// "com.quelbrix.ORVELBoardSoftwareDistributedObjectsServer" followed by the
// window number in lower-case hexadecimal.
std::string KDIPCConnectionName(int windowNumber);

// The socket of a connection name: in $XDG_RUNTIME_DIR when that is an
// absolute path, else in the temporary folder ($TMPDIR, or /tmp) with the
// user's id after the name. UTF-8.
std::string KDIPCSocketPath(const std::string& connectionName);
