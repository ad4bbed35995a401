// Picture elements and snap targets as they arrive in a page file: an
// "image" element (inline "data:;base64," pictures, working-folder tokens,
// paths that must be refused) read by a picture object without a working
// folder, or a "snapto" element read by a page's snap targets.
//
// Outcome: Accepted when the picture or the targets were read, Rejected
// otherwise. A picture whose reference is no inline data never gets a file
// of its own (nothing outside the document is read through a page file); the
// targets read write the same text as they read back.
#include "targets/FuzzTargets.h"
#include "targets/PictureBudget.h"

#include "annotations/AnnotationRasterImage.h"
#include "annotations/InlineData.h"
#include "annotations/PageSnap.h"
#include "drawing/KXGraphicsContext.h"
#include "drawing/KXImage.h"
#include "foundation/ComPtr.h"
#include "foundation/ORVELXMLWriter.h"
#include "foundation/XMLElementReader.h"

#include <tinyxml.h>

#include <string>

namespace {
std::string SaveSnaps(CPageSnap& page)
{
    IORVELXMLWriter* writer = nullptr;
    FuzzCheck(IORVELXMLWriter::CreateORVELXMLWriterOnString(&writer) == S_OK, "no string writer");
    (void)page.SaveToXML(writer);
    const CAtlStringA xml = writer->get_output();
    writer->Release();
    return std::string(xml.GetString(), static_cast<size_t>(xml.GetLength()));
}

FuzzOutcome ReadSnaps(TiXmlElement* root)
{
    CAtlArray<TiXmlElement*> children;
    (void)CXMLElementReader::GetChildNodes(root, children);
    CPageSnap page;
    (void)page.LoadFromXML(children);
    PointF q;
    (void)page.GetBestSnap(PointF(10.0f, 10.0f), "a", q);
    const std::string written = SaveSnaps(page);
    if (written.empty())
        return FuzzOutcome::Accepted;
    TiXmlDocument again;
    FuzzCheck(InitializeTiXmlDocumentFromText(&again, written.c_str()) == S_OK, "written targets did not parse");
    CAtlArray<TiXmlElement*> reread;
    (void)CXMLElementReader::GetChildNodes(again.RootElement(), reread);
    CPageSnap second;
    (void)second.LoadFromXML(reread);
    FuzzCheck(second.GetCount() == page.GetCount() && SaveSnaps(second) == written,
              "snap targets did not read back the same");
    return FuzzOutcome::Accepted;
}

FuzzOutcome ReadPicture(TiXmlElement* root)
{
    CComPtr<CoAnnotationRasterImage> picture;
    picture.Attach(new CoAnnotationRasterImage(nullptr));
    if (FAILED(picture->LoadFromXML(root)))
        return FuzzOutcome::Rejected;
    const char* href = root->Attribute("xlink:href");
    if (href == nullptr || !HasBase64Prefix(href)) {
        CStringProp path(PROP_FILE_PATH, CAtlString());
        FuzzCheck(picture->GetProperty(&path) == E_NOTIMPL, "a picture read a file that was not inline");
    }
    KXBitmap canvas(16, 16);
    {
        KXGraphicsContext context(&canvas);
        (void)picture->DrawAnnotation(&context, RectF(0.0f, 0.0f, 16.0f, 16.0f), false, 1.0f);
    }
    for (XSAVE mode : {XSAVE_CURRENT, XSAVE_EXPORT}) {
        IORVELXMLWriter* writer = nullptr;
        FuzzCheck(IORVELXMLWriter::CreateORVELXMLWriterOnString(&writer) == S_OK, "no string writer");
        (void)picture->SaveToXML(mode, writer, 0);
        writer->Release();
    }
    return FuzzOutcome::Accepted;
}
} // namespace

FuzzOutcome FuzzPagePictures(const uint8_t* data, size_t size)
{
    if (size > 1u << 20)
        return FuzzOutcome::Rejected;
    const std::string text(reinterpret_cast<const char*>(data), size);
    TiXmlDocument document;
    if (InitializeTiXmlDocumentFromText(&document, text.c_str()) != S_OK || document.RootElement() == nullptr)
        return FuzzOutcome::Rejected;
    TiXmlElement* root = document.RootElement();
    if (std::string(root->Value()) == "snapto")
        return ReadSnaps(root);
    // Inline pictures claiming millions of pixels are refused as they are
    // with a smaller budget, without decoding them for seconds.
    const CFuzzPictureBudget budget;
    return ReadPicture(root);
}
