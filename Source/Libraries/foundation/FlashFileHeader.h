// The frame size and background colour of a Flash movie, read from the
// first 32 bytes of the file before any player has loaded it. A compressed
// movie ("CWS") has everything after byte 7 in one zlib stream; its header
// buffer holds bytes 0-7 as stored and the first 24 inflated bytes at 8-31.
// Flash video files are not read: they get a fixed size.
//
// Files come from documents and galleries, so nothing here trusts a length
// the file states: the inflated body is streamed through a small window and
// never held whole, and a damaged file gives 0 by 0 and white.
#pragma once

#include "foundation/AtlString.h"
#include "foundation/OrvelFilePath.h"
#include "foundation/Rect.h"
#include "foundation/WinFile.h"
#include "foundation/WinTypes.h"

constexpr int kFlashHeaderSize = 32;

// True when the header could be read whole; the buffer is zeroed first.
bool ReadFlashFileHeader(const COrvelFilePath& path, BYTE header[kFlashHeaderSize]);
// Reads a compressed movie's header: 0, 0x8000FFFF when the body does not
// inflate within its stated length, else 0x80070000 with the file's last error.
[[nodiscard]] HRESULT uncompressSWFFile(HANDLE file, BYTE header[kFlashHeaderSize]);

// Xmax / 20 by Ymax / 20 pixels of the frame rectangle; 0 by 0 when unreadable.
CSize CalculateSizeOfFlashMovie(const COrvelFilePath& path);
// The colour of the background-colour tag in the header, 0xFFFFFF without one.
COLORREF findBKColorOfFlashMovie(const COrvelFilePath& path);
// Always 300 by 225; the file is not read.
CSize CalculateSizeOfFLV(const COrvelFilePath& path);

// The bit at bitNumber (1 = most significant .. 8) of bytes[byteIndex], as 0
// or 1; then steps to the next bit, to bit 1 of the next byte after bit 8.
int GetNextBit(const BYTE* bytes, int& bitNumber, int& byteIndex);

// The frame size of a header already in memory (used by the file forms).
CSize FlashHeaderFrameSize(const BYTE header[kFlashHeaderSize]);
// The background colour of a header already in memory.
COLORREF FlashHeaderBackgroundColor(const BYTE header[kFlashHeaderSize]);
