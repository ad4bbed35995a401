// The small vocabulary every page object and its callers share: the kinds
// of object, the save modes, the link kinds, the hit-test answers and the
// stored ink point.
#pragma once

#include "foundation/WinTypes.h"

// The answer of GetAnnotationType; the numbers are stored in files.
enum ANNOTATION_TYPE : int32_t {
    ANNOTATION_TEXT = 1,
    ANNOTATION_PEN = 2,
    ANNOTATION_SHAPE = 3,
    ANNOTATION_STRAIGHT_LINE = 4,
    ANNOTATION_GROUP = 5,
    ANNOTATION_RASTER_IMAGE = 6,
    ANNOTATION_METAFILE = 7,
    ANNOTATION_FLASH_MOVIE = 8,
    ANNOTATION_HILIGHTER = 9,
    ANNOTATION_FANCY_PEN = 10,
    ANNOTATION_FLASH_VIDEO = 11,
};

// What a page object is written for.
enum XSAVE : int32_t {
    XSAVE_CURRENT = 0,    // page files, clipboard, cloning
    XSAVE_VERSION_90 = 1, // the older XML document of Save90File
    XSAVE_VERSION_8X = 2, // the older XML document of Save8xFile
    XSAVE_EXPORT = 4,     // SVG for viewers: links become "a" elements
    XSAVE_GALLERY = 5,    // a gallery item
};

enum tagLINK_TYPE : int32_t {
    LINK_TYPE_WEB = 0,
    LINK_TYPE_FILE = 1,
    LINK_TYPE_FIRST_PAGE = 2,
    LINK_TYPE_LAST_PAGE = 3,
    LINK_TYPE_PREVIOUS_PAGE = 4,
    LINK_TYPE_NEXT_PAGE = 5,
    LINK_TYPE_PAGE = 6,
};

// Hit-test answers; the same bits ask for the parts in a request mask.
enum HITTEST : uint32_t {
    HITTEST_NONE = 1,
    HITTEST_BODY = 2,
    HITTEST_PARTIAL = 4,
    // The hollow inside of an unfilled shape.
    HITTEST_INTERIOR = 8,
    HITTEST_RESIZE = 16,
    HITTEST_ROTATE = 32,
    HITTEST_CONTEXT_BUTTON = 64,
    HITTEST_LINK = 128,
    HITTEST_SOUND = 256,
    // Only in request masks: lets the body test run without asking for
    // the body itself.
    HITTEST_REQUEST_1024 = 1024,
    // The same bit as an answer: the live area of a Flash object, where its
    // content takes the pointer.
    HITTEST_FLASH_CONTENT = 1024,
};

// One stored ink point: connected is true when a line runs on to the next.
struct tagPenPointF
{
    float x = 0.0f;
    float y = 0.0f;
    bool connected = false;
};

// Lock bits of PROP_LOCK_FLAGS.
constexpr LONG LOCK_NO_MOVE = 2;
constexpr LONG LOCK_NO_RESIZE = 4;
constexpr LONG LOCK_NO_ROTATE = 8;
constexpr LONG LOCK_LOCKED = 16;
// The lock modes the user interface sets.
constexpr LONG LOCK_MODE_IN_PLACE = 30;
constexpr LONG LOCK_MODE_MAY_MOVE = 28;
constexpr LONG LOCK_MODE_MAY_MOVE_AND_ROTATE = 20;
