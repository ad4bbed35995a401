// The picture budget of the targets that decode pictures: 64 KB of pixels
// (16 384 pixels, 128 by 128) while a run lasts. Every decoder path is
// still reached, at a cost that keeps the fuzzer fast: the loaders clear
// every picture they allocate, and a larger one would also pass the
// sanitizer allocator's pooled sizes, so that every run faults in fresh
// pages.
#pragma once

#include "drawing/ImageCodecs.h"

#include <cstdint>

class CFuzzPictureBudget
{
public:
    CFuzzPictureBudget() { KXImageCodecs::nMaxPictureBytes_G = uint64_t(64) << 10; }
    ~CFuzzPictureBudget() { KXImageCodecs::nMaxPictureBytes_G = m_saved; }
    CFuzzPictureBudget(const CFuzzPictureBudget&) = delete;
    CFuzzPictureBudget& operator=(const CFuzzPictureBudget&) = delete;

private:
    uint64_t m_saved = KXImageCodecs::nMaxPictureBytes_G;
};
