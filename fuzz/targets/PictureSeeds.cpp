// Seeds of picture elements and snap targets as the picture object and the
// page's snap targets write them: for the page picture target, and a page
// of pictures for the page target.
#include "targets/SeedInputs.h"

#include "annotations/AnnotationRasterImage.h"
#include "annotations/PageSnap.h"
#include "drawing/KXBrush.h"
#include "drawing/KXGraphicsContext.h"
#include "drawing/KXImage.h"
#include "foundation/Check.h"
#include "foundation/ComPtr.h"
#include "foundation/FileManipulator.h"
#include "foundation/ORVELXMLWriter.h"

#include <functional>
#include <string>

namespace {
// Lets write fill a writer made on a string and returns the writer's output as bytes; when the
// writer cannot be made, write is never called and the seed is the empty string.
std::string Written(const std::function<void(IORVELXMLWriter*)>& write)
{
    IORVELXMLWriter* writer = nullptr;
    // Any result but S_OK, another success code included, counts as failure here.
    if (IORVELXMLWriter::CreateORVELXMLWriterOnString(&writer) != S_OK)
        return std::string();
    write(writer);
    const CAtlStringA xml = writer->get_output();
    // Released only after its output has been copied into xml.
    writer->Release();
    return std::string(xml.GetString(), static_cast<size_t>(xml.GetLength()));
}

// A picture object holding a small picture file, written in the mode.
std::string PictureElement(const CAtlString& extension, const CLSID* encoder, LONG alpha)
{
    const COrvelFilePath file = COrvelFilePath::CreateTempFileName(extension, CAtlString(u"PictureSeed"));
    // Made right after the name, so every return below, the early empty ones included, leaves with
    // the file's guard in scope.
    CAutoFileDestructor removeFile(file);
    KXBitmap bitmap(6, 4);
    {
        // Only the left three of the six columns are painted, so the picture is not one flat
        // colour; the inner scope ends the context before the bitmap is saved.
        KXGraphicsContext context(&bitmap);
        KXSolidBrush brush{Color(0xFF2080C0u)};
        IgnoreResult(context.FillRectangle(&brush, 0, 0, 3, 4), kPaintingGoesOn);
    }
    // A picture that cannot be saved, or taken in by the picture object, gives an empty seed
    // rather than a partial element.
    if (FAILED(bitmap.Save(file.GetFilePathString(), encoder)))
        return std::string();
    CComPtr<CoAnnotationRasterImage> picture;
    picture.Attach(new CoAnnotationRasterImage(nullptr));
    if (FAILED(picture->HandleImageInternallySinceNoTempFileManager(file)))
        return std::string();
    (void)picture->put_RawPosition(10.0f, 20.0f, 70.0f, 60.0f);
    (void)picture->PutProperty(CLongProp(PROP_ALPHA, alpha));
    (void)picture->PutProperty(CStringProp(PROP_SNAP_HINT, CAtlString(u"left")));
    // Saved in the current format, with the position, alpha and snap hint set just above.
    return Written([&](IORVELXMLWriter* w) { (void)picture->SaveToXML(XSAVE_CURRENT, w, 0); });
}
} // namespace

void AddPagePictureSeeds(std::vector<SeedInput>& seeds)
{
    // The PNG seed at alpha 255 and the GIF seed at 128, so both encoders and two alpha values
    // reach the reader.
    seeds.push_back({"page_pictures", "png.xml", PictureElement(CAtlString(u".png"), &CLSID_ImagePNG, 255)});
    seeds.push_back({"page_pictures", "gif_half.xml", PictureElement(CAtlString(u".gif"), &CLSID_ImageGIF, 128)});
    // An image element that names its file by xlink:href and holds no picture data.
    seeds.push_back({"page_pictures", "token.xml", Written([](IORVELXMLWriter* w) {
                         CantFail(w->startElement("image"));
                         CantFail(w->WriteFloatAttribute("x", 1.0f));
                         CantFail(w->WriteFloatAttribute("y", 2.0f));
                         CantFail(w->WriteFloatAttribute("width", 30.0f));
                         CantFail(w->WriteFloatAttribute("height", 40.0f));
                         CantFail(w->WriteTextAttribute("xlink:href", "images/a.png"));
                         CantFail(w->endElement("image"));
                     })});
    // A page of pictures for the page target, which reads them through the
    // object factory.
    seeds.push_back({"annotation_objects", "pictures.xml",
                     "<page>" + PictureElement(CAtlString(u".png"), &CLSID_ImagePNG, 255) +
                         PictureElement(CAtlString(u".gif"), &CLSID_ImageGIF, 128) + "</page>"});
    // One snap target of each kind; the horizontal line's hint is empty and the point's holds a
    // comma.
    CPageSnap page;
    page.AddSnap(new CPointSnap("top,left", PointF(100.0f, 100.0f), 10.0f));
    page.AddSnap(new CHLineSnap("", 0.0f, 100.0f, 50.0f, 5.0f));
    page.AddSnap(new CVLineSnap("v", 20.0f, 0.0f, 100.0f, 7.5f));
    seeds.push_back({"page_pictures", "snapto.xml", Written([&](IORVELXMLWriter* w) { (void)page.SaveToXML(w); })});
}
