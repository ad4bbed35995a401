// Seeds of the pasteboard target: what a drag of page objects writes (our
// own writer), an older-generation annotation text, a framed page, file
// lists, a URL beside a string, and RTF beside plain text.
#include "targets/SeedInputs.h"

#include "annotations/AnnotationArray.h"
#include "annotations/AnnotationPen.h"
#include "pageengine/PasteboardContent.h"

#include <string>
#include <vector>

namespace {

// Format numbers of the target's table.
enum : char
{
    kAnnotation = 0,
    kPage = 2,
    kUriList = 5,
    kString = 6,
    kRtf = 7,
    kTiff = 8,
};

std::string Record(char format, const std::string& bytes)
{
    std::string record(1, format);
    record += static_cast<char>(bytes.size() & 0xFF);
    record += static_cast<char>((bytes.size() >> 8) & 0xFF);
    return record + bytes;
}

std::string DragOfTwoStrokes()
{
    CAnnotationArray objects;
    for (float y : {20.0f, 60.0f}) {
        CComPtr<CoAnnotationPen> pen;
        pen.Attach(new CoAnnotationPen(nullptr));
        CAtlArray<PointF> points;
        for (float x = 10.0f; x <= 50.0f; x += 10.0f)
            points.Add(PointF(x, y));
        if (pen->InitializeAnnotationFromVectorList(points) != S_OK)
            return std::string();
        objects.Add(CComPtr<IAnnotation4Base>(pen.p()));
    }
    const CAtlStringA xml = CreateAnnotationXml(objects);
    return std::string(xml.GetString(), static_cast<size_t>(xml.GetLength()));
}

} // namespace

void AddPasteboardSeeds(std::vector<SeedInput>& seeds)
{
    const std::string drag = DragOfTwoStrokes();
    if (!drag.empty())
        seeds.push_back({"pasteboard", "own_drag", Record(kAnnotation, drag)});
    seeds.push_back({"pasteboard", "older_generation",
                     Record(kAnnotation, "<ORVEL_PWL_XML><line x1=\"0\" y1=\"0\"/></ORVEL_PWL_XML>")});
    seeds.push_back({"pasteboard", "framed_page",
                     Record(kPage, "<ORVEL_SVG_XML_PAGE><svg width=\"800\" height=\"600\"/></ORVEL_SVG_XML_PAGE>")});
    seeds.push_back({"pasteboard", "own_copy",
                     Record(kAnnotation, drag) + Record(kUriList, "file:///tmp/item%201.galleryitem\r\n") +
                         Record(kTiff, "II*\0")});
    seeds.push_back({"pasteboard", "template_file", Record(kUriList, "file:///tmp/Lesson.PWT\r\n")});
    seeds.push_back({"pasteboard", "string_and_url",
                     Record(kString, "a page") + Record(kUriList, "https://example.org/a.png?x=1\r\n")});
    seeds.push_back({"pasteboard", "rtf_and_text", Record(kRtf, "") + Record(kString, "plain")});
}
