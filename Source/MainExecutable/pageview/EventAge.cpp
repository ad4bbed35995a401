#include "pageview/EventAge.h"

DWORD EventAgeInMilliseconds(DWORD now, unsigned long timestamp)
{
    // Both run on a 32-bit millisecond clock; unsigned subtraction survives
    // its wrap.
    const DWORD age = now - static_cast<DWORD>(timestamp);
    return age > kLongestEventAge ? 0 : age;
}
