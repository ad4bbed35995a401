// JPEG files for the tests of pictures: written by libjpeg as outside
// programs write them, and damaged ones.
#pragma once

#include <string>

enum class JpegKind
{
    Baseline,              // sequential, Huffman-coded colour
    Grey,                  // sequential, one channel
    Cmyk,                  // sequential, four inverted channels, as Adobe writes
    ProgressiveArithmetic, // progressive, arithmetic-coded colour
};

// A width x height picture: red on the left half, blue on the right.
std::string JpegPicture(int width, int height, JpegKind kind);

// 94 bytes: tables, a progressive arithmetic-coded frame header and the
// first scan's header, then nothing. An incremental loader waits for the
// rest of it without end.
std::string ProgressiveJpegEndingInItsFirstScan();
