#include "gallery/GalleryConstants.h"

namespace {

// Writable storage so that a slot of type char16_t* may point at it; the
// gallery never writes through it.
char16_t g_emptyString[1] = {0};

} // namespace

// Constant-initialised: valid before any other static initialiser runs.
char16_t* const CGalleryConstants::EmptyString = g_emptyString;
