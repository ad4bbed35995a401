// The built-in tool variants: pens, highlighters, lines and fonts from their
// tables, erasers from their diameters, creative pens and shapes from their
// XML.
#include "pageengine/BuiltInToolVariants.h"

#include "annotations/XMLAnnotationHelper.h"
#include "drawing/KXImage.h"
#include "foundation/Check.h"
#include "pageengine/DefaultToolTables.h"
#include "pageengine/ToolVariants.h"

#include <string>
#include <vector>

namespace {

// A built-in shape as a shape tool takes it from its object.
struct BuiltInShape
{
    // Both colours stay 0 when the object lacks PROP_COLOR or PROP_FILL_COLOR.
    COLORREF lineColour;
    COLORREF fillColour;
    // Width and opacity are narrowed to int from the long properties.
    int width;
    int opacity;
    eKXDashStyle dashStyle;
    // Holds tool.GetXML(), the tool's own XML, not the table's text.
    std::string xml;
};

// The built-in shapes, read from their XML once per process: every settings
// object that falls back on them copies the values instead of reading and
// rewriting the objects again. A shape whose XML gives no object is left
// out.
const std::vector<BuiltInShape>& BuiltInShapes()
{
    // A function-local static is built once, even with several threads, on the first call. Later
    // calls only copy from it, so the list may hold fewer than kBuiltInShapeCount shapes.
    static const std::vector<BuiltInShape> shapes = [] {
        std::vector<BuiltInShape> made;
        for (int i = 0; i < DefaultToolTables::kBuiltInShapeCount; ++i) {
            CComPtr<IAnnotation4Base> object;
            const std::string xml = DefaultToolTables::BuiltInShapeXml(i);
            if (FAILED(CXMLAnnotationHelper::CreateAnnotationFromXMLText(xml.c_str(), nullptr, &object)) || !object)
                continue;
            CShapeTool tool(object);
            // These defaults are what a property the object lacks leaves in the result.
            CColorProp line(PROP_COLOR, 0), fill(PROP_FILL_COLOR, 0);
            CLongProp width(PROP_LINE_WIDTH, 0), opacity(PROP_ALPHA, 0);
            CDashStyleProp dash(PROP_DASH_STYLE, DashStyleSolid);
            IgnoreResult(tool.GetProperty(&line), "an object without the property leaves the value as it was set");
            IgnoreResult(tool.GetProperty(&fill), "an object without the property leaves the value as it was set");
            IgnoreResult(tool.GetProperty(&width), "an object without the property leaves the value as it was set");
            IgnoreResult(tool.GetProperty(&opacity), "an object without the property leaves the value as it was set");
            IgnoreResult(tool.GetProperty(&dash), "an object without the property leaves the value as it was set");
            made.push_back({line.m_value, fill.m_value, static_cast<int>(width.m_value),
                            static_cast<int>(opacity.m_value), dash.m_value, tool.GetXML().GetString()});
        }
        return made;
    }();
    return shapes;
}

} // namespace

// Only the pointers are copied. From here the caller's array and this object hold the same
// bitmaps, and this object's destructor deletes them.
CBuiltInToolVariants::CBuiltInToolVariants(KXImage* penImage, KXImage* hilighterImage,
                                           CAtlArray<KXBitmap*>& eraserBitmaps)
    : m_penImage(penImage), m_hilighterImage(hilighterImage)
{
    for (UINT i = 0; i < eraserBitmaps.GetCount(); ++i)
        m_eraserBitmaps.Add(eraserBitmaps[i]);
}

// Each bitmap is deleted exactly once here; the array is then emptied so no pointer outlives its
// bitmap in it.
CBuiltInToolVariants::~CBuiltInToolVariants()
{
    for (UINT i = 0; i < m_eraserBitmaps.GetCount(); ++i)
        delete m_eraserBitmaps[i];
    m_eraserBitmaps.RemoveAll();
}

// A list below its minimum is not topped up. It is released and replaced by the whole built-in
// set. A list at or above its minimum is kept unchanged.
void CBuiltInToolVariants::FillMissing(CToolVariants& variants) const
{
    if (variants.m_pens.GetCount() < kMinimumPens)
        CreatePens(variants);
    if (variants.m_hilighters.GetCount() < kMinimumHilighters)
        CreateHilighters(variants);
    if (variants.m_erasers.GetCount() < kMinimumErasers)
        CreateErasers(variants);
    if (variants.m_connectors.GetCount() < kMinimumConnectors)
        CreateConnectors(variants);
    if (variants.m_fancyPens.GetCount() < kMinimumFancyPens)
        CreateFancyPens(variants);
    if (variants.m_shapes.GetCount() < kMinimumShapes)
        CreateShapes(variants);
    if (variants.m_fonts.GetCount() < kMinimumFonts)
        CreateFonts(variants);
}

void CBuiltInToolVariants::CreatePens(CToolVariants& variants) const
{
    // Releasing first keeps leftover tools from mixing with the table's.
    CToolVariants::Release(variants.m_pens);
    for (const DefaultToolTables::PenRow& row : DefaultToolTables::kPens)
        variants.m_pens.Add(
            new CPenTool(row.colour, row.width, 255, row.dash, LineCapNoAnchor, row.endCap, m_penImage));
}

void CBuiltInToolVariants::CreateHilighters(CToolVariants& variants) const
{
    CToolVariants::Release(variants.m_hilighters);
    for (const DefaultToolTables::HilighterRow& row : DefaultToolTables::kHilighters)
        variants.m_hilighters.Add(new CHilighterTool(row.colour, row.width, m_hilighterImage));
}

void CBuiltInToolVariants::CreateErasers(CToolVariants& variants) const
{
    CToolVariants::Release(variants.m_erasers);
    UINT size = 0;
    for (int diameter : DefaultToolTables::kEraserDiameters) {
        // Eraser i gets bitmap i. With 3 bitmaps and 5 diameters, the last two erasers get null.
        KXBitmap* bitmap = size < m_eraserBitmaps.GetCount() ? m_eraserBitmaps[size] : nullptr;
        variants.m_erasers.Add(new CEraserTool(bitmap, diameter));
        ++size;
    }
}

void CBuiltInToolVariants::CreateConnectors(CToolVariants& variants) const
{
    CToolVariants::Release(variants.m_connectors);
    for (const DefaultToolTables::ConnectorRow& row : DefaultToolTables::kConnectors)
        variants.m_connectors.Add(new CConnectorTool(row.colour, row.width, 255, row.dash, row.startCap, row.endCap));
}

void CBuiltInToolVariants::CreateFancyPens(CToolVariants& variants) const
{
    CToolVariants::Release(variants.m_fancyPens);
    for (int i = 0; i < DefaultToolTables::kBuiltInFancyPenCount; ++i) {
        const std::string xml = DefaultToolTables::BuiltInFancyPenXml(i);
        // Every creative pen gets width 21 and opacity 255; they differ only in their XML.
        variants.m_fancyPens.Add(new CFancyPenTool(21, 255, CAtlStringA(xml.c_str()), m_penImage));
    }
}

void CBuiltInToolVariants::CreateShapes(CToolVariants& variants) const
{
    CToolVariants::Release(variants.m_shapes);
    // These copy from the cached shapes, so no XML is parsed here after the first call.
    for (const BuiltInShape& shape : BuiltInShapes())
        variants.m_shapes.Add(new CShapeTool(shape.lineColour, shape.width, shape.fillColour, shape.opacity,
                                             CAtlStringA(shape.xml.c_str()), shape.dashStyle));
}

void CBuiltInToolVariants::CreateFonts(CToolVariants& variants) const
{
    CToolVariants::Release(variants.m_fonts);
    for (const DefaultToolTables::FontRow& row : DefaultToolTables::kFonts)
        variants.m_fonts.Add(
            new CTextTool(CFontInfo(CAtlString(row.face), 0, row.size, false, false, false, row.colour), 255));
}
