// The UTF-8 routine lives in the platform layer so that the Core Foundation
// stand-in can use it too; this header keeps the foundation path working.
#pragma once

#include "Base/Utf8Text.h"
