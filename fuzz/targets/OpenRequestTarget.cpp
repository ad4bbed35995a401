// The request a second start of the program sends to the running copy: the
// documents to open, read as the running copy reads it.
#include "targets/FuzzTargets.h"

#include "instance/OpenRequest.h"

#include "Base/Utf8Text.h"

#include <string>
#include <string_view>
#include <vector>

FuzzOutcome FuzzOpenRequest(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> paths;
    switch (DecodeOpenRequest(bytes, &paths)) {
    case eOpenRequest::Invalid:
        FuzzCheck(paths.empty(), "a refused request that gave paths");
        return FuzzOutcome::Rejected;
    case eOpenRequest::Incomplete:
        // The running copy waits for the rest, and drops the peer after a
        // while: a request that never ends is refused.
        FuzzCheck(paths.empty(), "an unfinished request that gave paths");
        return FuzzOutcome::Rejected;
    case eOpenRequest::Complete:
        break;
    }
    FuzzCheck(paths.size() <= static_cast<size_t>(kOpenRequestMaxPaths), "more paths than a request may carry");
    for (const std::string& path : paths)
        FuzzCheck(!path.empty() && path.front() == '/' && path.find('\0') == std::string::npos && Utf8Text::IsWellFormed(path),
                  "a path that is not absolute");
    FuzzCheck(EncodeOpenRequest(paths) == bytes, "a request that is not the encoding of its paths");
    if (size > 0)
        FuzzCheck(DecodeOpenRequest(bytes.substr(0, size - 1), nullptr) != eOpenRequest::Complete,
                  "a request complete without its last byte");
    return FuzzOutcome::Accepted;
}
