// Seeds of the pen stroke target: pages of pen strokes and highlighters
// written by the ink objects themselves, in the page and export forms.
#include "targets/SeedInputs.h"

#include "annotations/AnnotationFactory.h"
#include "annotations/XMLAnnotationHelper.h"

#include <string>

namespace {
struct StrokeSeed
{
    ANNOTATION_TYPE kind;
    std::initializer_list<PointF> points;
    LONG width;
    COLORREF colour;
    eKXDashStyle dash;
    // Scales the stroke so that "OrigWidth" and "thicknessMultiplier" are
    // written; 1 leaves it as drawn.
    float scale;
};

std::string Written(const StrokeSeed& seed, XSAVE mode)
{
    CComPtr<IAnnotation4Base> object = CreateAnnotationObject(seed.kind, nullptr);
    if (!object)
        return std::string();
    CAtlArray<PointF> points;
    for (const PointF& p : seed.points)
        points.Add(p);
    (void)object->InitializeAnnotationFromVectorList(points);
    (void)object->PutProperty(CLongProp(PROP_LINE_WIDTH, seed.width));
    (void)object->PutProperty(CColorProp(PROP_COLOR, seed.colour));
    if (seed.dash != DashStyleSolid)
        (void)object->PutProperty(CDashStyleProp(PROP_DASH_STYLE, seed.dash));
    if (seed.scale != 1.0f) {
        float left = 0, top = 0, right = 0, bottom = 0;
        (void)object->get_RawPosition(&left, &top, &right, &bottom);
        (void)object->put_RawPosition(left, top, left + (right - left) * seed.scale, top + (bottom - top) * seed.scale);
    }
    CAtlStringA text;
    if (CXMLAnnotationHelper::GenerateXMLStringFromAnnotation(object, text, mode) != S_OK)
        return std::string();
    return std::string(text.GetString(), static_cast<size_t>(text.GetLength()));
}
} // namespace

void AddInkSeeds(std::vector<SeedInput>& seeds)
{
    const StrokeSeed strokes[] = {
        {ANNOTATION_PEN,
         {PointF(10, 10), PointF(40.5f, 12.25f), PointF(80, 60), PointF(20, 90)},
         3,
         0x0000FF,
         DashStyleSolid,
         1.0f},
        {ANNOTATION_PEN, {PointF(-5, -5), PointF(120, 30)}, 6, 0x00FF00, DashStyleDashDot, 2.0f},
        {ANNOTATION_PEN, {PointF(50, 50)}, 10, 0x102030, DashStyleSolid, 1.0f},
        {ANNOTATION_HILIGHTER, {PointF(0, 40), PointF(60, 40), PointF(60, 80)}, 20, 0x00FFFF, DashStyleSolid, 1.0f},
        {ANNOTATION_HILIGHTER, {PointF(5, 5)}, 20, 0x00FFFF, DashStyleSolid, 0.5f},
    };
    for (const XSAVE mode : {XSAVE_CURRENT, XSAVE_EXPORT}) {
        std::string page = "<page>";
        for (const StrokeSeed& stroke : strokes)
            page += Written(stroke, mode);
        // Marker ids come from process-wide counters, so a stroke with
        // markers is given as the writer forms it with fixed ids.
        page += "<polyline fill=\"none\" points=\"0.0,0.0 50.0,0.0 50.0,50.0 \" stroke-linecap=\"round\" "
                "stroke-linejoin=\"round\" stroke=\"#000000\" stroke-width=\"3\" marker-start=\"url(#Circle0)\" "
                "marker-end=\"url(#ArrowEnd0)\" transform=\"rotate(30.00,25.00,25.00)\"/>";
        page += "</page>";
        seeds.push_back({"pen_strokes", mode == XSAVE_CURRENT ? "page.xml" : "export.xml", page});
    }
}
