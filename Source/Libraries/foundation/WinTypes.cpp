// Compile-time checks of the scalar types live in the header; this unit keeps
// the library non-empty until the first class lands beside it.
#include "foundation/WinTypes.h"
