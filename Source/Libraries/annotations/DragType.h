// The kinds of dragged data. The document window's pasteboard code decides
// the kind of a drag from what the drag carries; the page, its layers and
// the objects that accept drops read the kind it decided. Both sides of a
// drag include this one header, so that they never disagree on a number.
#pragma once

#include <cstdint>

using ZRK_DRAG_TYPE = int32_t;

// Page objects of text only, or a gallery item holding text.
constexpr ZRK_DRAG_TYPE ZRK_DRAG_TYPE_TEXT = 2;
// Page objects containing ink, or a gallery item holding ink.
constexpr ZRK_DRAG_TYPE ZRK_DRAG_TYPE_INK = 3;
constexpr ZRK_DRAG_TYPE ZRK_DRAG_TYPE_IMAGE = 4;
constexpr ZRK_DRAG_TYPE ZRK_DRAG_TYPE_FLASH = 5;
constexpr ZRK_DRAG_TYPE ZRK_DRAG_TYPE_VIDEO = 6;
// Other page objects, several files, or a single file of any other kind.
constexpr ZRK_DRAG_TYPE ZRK_DRAG_TYPE_OTHER = 7;
// A sound file that can be converted, or a gallery item holding a sound.
constexpr ZRK_DRAG_TYPE ZRK_DRAG_TYPE_SOUND = 8;
constexpr ZRK_DRAG_TYPE ZRK_DRAG_TYPE_FILE = 9;
