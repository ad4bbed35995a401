// MyGetExecutablePath: where the running program's file lies, so that the
// transcoder can find what is installed beside it.
#pragma once

#include <cstdint>

// Writes the absolute, resolved path of the running program and its
// terminating zero into buffer when *size (bytes) is large enough: 0 then,
// -1 when it is too small or the path cannot be found. *size receives the
// bytes the path needs, its zero included, whenever the path was found.
// Both arguments must be non-null.
[[nodiscard]] int MyGetExecutablePath(char* buffer, uint32_t* size);
