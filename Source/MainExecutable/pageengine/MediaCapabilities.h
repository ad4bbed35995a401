// The capability bits of the sound and video converters, one per file type
// they take: the settings record what the converters found at start, and
// the import of outside files decides by them what it converts.
#pragma once

#include "foundation/WinTypes.h"

inline constexpr DWORD kSoundCapabilityAiff = 0x00010000u;
inline constexpr DWORD kSoundCapabilityWav = 0x00020000u;
inline constexpr DWORD kSoundCapabilityWma = 0x00040000u;
inline constexpr DWORD kVideoCapabilityAsf = 0x00400000u;
inline constexpr DWORD kVideoCapabilityAvi = 0x00800000u;
inline constexpr DWORD kVideoCapabilityMov = 0x01000000u;
inline constexpr DWORD kVideoCapabilityMp4 = 0x02000000u;
inline constexpr DWORD kVideoCapabilityMpeg = 0x04000000u;
inline constexpr DWORD kVideoCapabilityWmv = 0x08000000u;
