// CPatternUtility mends the background tiles ("pattern" elements) of 9.x
// pages before they join the converted page, working on the parsed tree in
// place:
// - a tile whose drawing (its group "g") is more than two units shorter or
//   taller than the tile gets an invisible rectangle of the tile's height,
//   so that the group's extent matches the tile;
// - the main pattern (id "MainPattern", in any case), whose lines were drawn
//   once, gets a copy of each line for every further tile width across the
//   page, up to 800.
#pragma once

#include "foundation/WinTypes.h"

class IORVELXMLWriter;
class TiXmlDocument;
class TiXmlElement;

namespace ZRK {

class CPatternUtility
{
public:
    // Mends the document's first element and writes its XML text into the
    // writer as it stands (closing a start tag the writer holds open).
    // E_INVALIDARG without a document, a writer or an element; else the
    // writer's result.
    [[nodiscard]] static HRESULT CheckPattern(TiXmlDocument* document, IORVELXMLWriter* writer);
    // The zero-width rectangle of the tile's "height" at the end of the
    // first "g" when the group's drawn height differs from it by more than
    // two units. S_FALSE when nothing was added.
    static HRESULT CheckPatternHeight(TiXmlElement* pattern);
    // FixMainPattern on the first "g" of a pattern whose "id" is
    // "MainPattern" in any case, with the pattern's "width". S_FALSE when it
    // is no main pattern.
    static HRESULT CheckForMainPattern(TiXmlElement* pattern);
    // Appends, for every child of the group that has "x1" and "x2", copies
    // moved right by k = width, 2 * width, ... while k is below 800, their
    // "x1" and "x2" written with six decimals. Nothing for a width below 2.
    static HRESULT FixMainPattern(TiXmlElement* group, LONG width);

    // The copies stop at the page's width.
    static constexpr LONG kPageWidth = 800;
    // Heights that differ by this much or less need no rectangle.
    static constexpr float kHeightTolerance = 2.0f;
};

} // namespace ZRK
