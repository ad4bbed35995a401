// The built-in variants of the tool menus as data: the page-object XML of
// the built-in shapes and creative pens, and the parameter rows of the
// pens, highlighters, erasers, straight lines and fonts. CDefaultToolSettings
// turns them into tools.
#pragma once

#include "drawing/KXPen.h"
#include "foundation/WinTypes.h"

#include <string>

namespace DefaultToolTables {

struct PenRow
{
    COLORREF colour;
    int width;
    eKXDashStyle dash;
    eKXLineCap endCap;
};
struct HilighterRow
{
    COLORREF colour;
    int width;
};
struct ConnectorRow
{
    COLORREF colour;
    int width;
    eKXDashStyle dash;
    eKXLineCap startCap;
    eKXLineCap endCap;
};
struct FontRow
{
    const char16_t* face;
    float size;
    COLORREF colour;
};

constexpr PenRow kPens[] = {
    {0x000000, 3, DashStyleSolid, LineCapNoAnchor},   {0xFF0000, 3, DashStyleSolid, LineCapNoAnchor},
    {0x0000FF, 3, DashStyleSolid, LineCapNoAnchor},   {0x32CD32, 3, DashStyleSolid, LineCapNoAnchor},
    {0xFF00FF, 6, DashStyleDash, LineCapArrowAnchor}, {0x000000, 6, DashStyleDashDot, LineCapNoAnchor},
};
constexpr HilighterRow kHilighters[] = {{0x00FFFF, 21}, {0x00FF00, 21}};
constexpr int kEraserDiameters[] = {30, 75, 125};
constexpr ConnectorRow kConnectors[] = {
    {0x000000, 3, DashStyleSolid, LineCapNoAnchor, LineCapNoAnchor},
    {0x000000, 3, DashStyleSolid, LineCapNoAnchor, LineCapArrowAnchor},
    {0x000000, 3, DashStyleSolid, LineCapRoundAnchor, LineCapArrowAnchor},
    {0x000000, 3, DashStyleDash, LineCapNoAnchor, LineCapArrowAnchor},
    {0x0000FF, 15, DashStyleSolid, LineCapNoAnchor, LineCapNoAnchor},
    {0x32CD32, 6, DashStyleDot, LineCapArrowAnchor, LineCapArrowAnchor},
    {0xFF0000, 6, DashStyleSolid, LineCapSquareAnchor, LineCapSquareAnchor},
    {0xFF00FF, 6, DashStyleDashDot, LineCapDiamondAnchor, LineCapDiamondAnchor},
};
constexpr FontRow kFonts[] = {
    {u"Times New Roman", 16.0f, 0x000000}, {u"Times New Roman", 24.0f, 0x000000}, {u"Times New Roman", 36.0f, 0x000000},
    {u"Arial", 16.0f, 0xFF0000},           {u"Arial", 24.0f, 0xFF0000},           {u"Arial", 36.0f, 0xFF0000},
};

constexpr int kBuiltInShapeCount = 15;
constexpr int kBuiltInFancyPenCount = 7;

// The XML element of built-in shape index (0 to 14); empty outside.
std::string BuiltInShapeXml(int index);
// The XML element of built-in creative pen index (0 to 6); empty outside.
std::string BuiltInFancyPenXml(int index);

} // namespace DefaultToolTables
