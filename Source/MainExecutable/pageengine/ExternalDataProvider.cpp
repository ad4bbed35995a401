#include "pageengine/ExternalDataProvider.h"

#include "annotations/AnnProp.h"
#include "annotations/AnnotationManipulator.h"
#include "annotations/TextShape.h"
#include "foundation/Check.h"
#include "foundation/FilePathText.h"
#include "foundation/NumberText.h"
#include "foundation/ORVELXMLWriter.h"
#include "foundation/WholeFile.h"
#include "libVantricaDocument/GalleryItemFileHelper.h"
#include "libVantricaDocument/NotePageModel.h"
#include "pageengine/PasteboardContent.h"

#include <string>

namespace {

// A text drawn inside a shape belongs to the shape: only a free text is
// handed out as plain text.
bool IsPlainTextObject(IAnnotation4Base* object)
{
    if (!CAnnotationManipulator::IsTextAnnotation(object))
        return false;
    CTextShape shape(PROP_TEXT_SHAPE);
    return FAILED(object->GetProperty(&shape)) || shape.m_shape == nullptr;
}

// A path as an XML attribute's value: a temporary folder may be named with
// any character.
std::string AttributeText(const std::string& text)
{
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '&':
            escaped += "&amp;";
            break;
        case '<':
            escaped += "&lt;";
            break;
        case '>':
            escaped += "&gt;";
            break;
        case '"':
            escaped += "&quot;";
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

// A new empty file of a unique name in the process's private temporary
// folder, reserved so that a later save that fails cannot leave two items
// one name; empty when none could be made.
COrvelFilePath NewGalleryItemPath()
{
    const std::string path = WholeFile::CreatePrivateTempFile("vantrica", ".galleryitem");
    if (path.empty())
        return COrvelFilePath();
    const std::u16string units = FilePathText::FromUtf8(path);
    return COrvelFilePath(CAtlString(units.c_str(), static_cast<int>(units.size())));
}

} // namespace

CExternalDataProvider::CExternalDataProvider(CAnnotationArray& objects)
{
    for (size_t i = 0; i < objects.GetCount(); i++)
        m_annotations.Add(objects[i]);
    m_bHasText = m_annotations.GetCount() == 1 && IsPlainTextObject(m_annotations[0]);
}

CExternalDataProvider::CExternalDataProvider(INotePageModel* page) : m_pPageModel(page)
{}

CExternalDataProvider::~CExternalDataProvider()
{
    for (size_t i = 0; i < m_galleryItemFiles.GetCount(); i++)
        IgnoreResult(CFileManipulator::DeleteFile(m_galleryItemFiles[i]), "a file already gone needs no deleting");
}

CAtlString CExternalDataProvider::GetPlainText() const
{
    if (m_annotations.GetCount() == 0 || m_annotations[0] == nullptr)
        return CAtlString();
    CStringProp text(PROP_PLAIN_TEXT, CAtlString());
    if (FAILED(m_annotations[0]->GetProperty(&text)))
        return CAtlString();
    return text.m_value;
}

CAtlStringA CExternalDataProvider::GetRichText() const
{
    return CAtlStringA();
}

const CAtlStringA& CExternalDataProvider::GetAnnotationXMLFromMyself()
{
    if (m_annotationXML.IsEmpty())
        m_annotationXML = CreateAnnotationXml(m_annotations);
    return m_annotationXML;
}

const CAtlStringA& CExternalDataProvider::GetPageXMLFromMyself()
{
    if (m_pageXML.IsEmpty() && m_pPageModel != nullptr) {
        CComPtr<IORVELXMLWriter> writer;
        if (SUCCEEDED(IORVELXMLWriter::CreateORVELXMLWriterOnString(&writer)) && writer != nullptr) {
            // A page that fails to write leaves what the writer holds.
            IgnoreResult(m_pPageModel->WritePageToXML(writer, XSAVE_CURRENT, 0),
                         "a page that fails keeps what was written");
            m_pageXML = writer->get_output();
        }
    }
    return m_pageXML;
}

const CAtlStringA& CExternalDataProvider::GetPositionedGalleryItems()
{
    MakeGalleryItemFiles();
    return m_positionedItemsXML;
}

void CExternalDataProvider::GetGalleryItemFiles(COrvelFilePathArray& files)
{
    MakeGalleryItemFiles();
    files.RemoveAll();
    for (size_t i = 0; i < m_galleryItemFiles.GetCount(); i++)
        files.Add(m_galleryItemFiles[i]);
}

void CExternalDataProvider::MakeGalleryItemFiles()
{
    if (m_bFilesMade)
        return;
    m_bFilesMade = true;

    float minLeft = 0.0f;
    float minTop = 0.0f;
    for (size_t i = 0; i < m_annotations.GetCount(); i++) {
        float left = 0.0f, top = 0.0f, right = 0.0f, bottom = 0.0f;
        if (m_annotations[i] == nullptr)
            continue;
        IgnoreResult(m_annotations[i]->get_RawPosition(&left, &top, &right, &bottom), "no frame counts as the origin");
        if (i == 0 || left < minLeft)
            minLeft = left;
        if (i == 0 || top < minTop)
            minTop = top;
    }

    // The xlink prefix is declared so that outside XML tools read the text
    // too; the positions are written locale-free, with six decimals.
    std::string xml = "<clipboard xmlns:xlink=\"http://www.w3.org/1999/xlink\">";
    for (size_t i = 0; i < m_annotations.GetCount(); i++) {
        IAnnotation4Base* object = m_annotations[i];
        if (object == nullptr)
            continue;
        const COrvelFilePath path = NewGalleryItemPath();
        if (path.IsEmptyPath())
            continue;
        // A failed save still lists the path: the reader meets a missing
        // or empty item, and the file goes with the provider all the same.
        IgnoreResult(CGalleryItemFileHelper::SaveAnnotationToGalleryItemFile(object, path),
                     "a failed item is listed all the same");
        m_galleryItemFiles.Add(path);
        float left = 0.0f, top = 0.0f, right = 0.0f, bottom = 0.0f;
        IgnoreResult(object->get_RawPosition(&left, &top, &right, &bottom), "no frame counts as the origin");
        xml += "<item xlink:href=\"";
        xml += AttributeText(FilePathText::ToUtf8(path.GetFilePathString()));
        xml += "\" x=\"";
        AppendFixed(xml, static_cast<double>(left) - static_cast<double>(minLeft), 6);
        xml += "\" y=\"";
        AppendFixed(xml, static_cast<double>(top) - static_cast<double>(minTop), 6);
        xml += "\"/>";
    }
    xml += "</clipboard>";
    m_positionedItemsXML = CAtlStringA(xml.data(), static_cast<int>(xml.size()));

    if (m_pPageModel != nullptr) {
        const COrvelFilePath path = NewGalleryItemPath();
        if (!path.IsEmptyPath()) {
            IgnoreResult(m_pPageModel->SaveToGalleryItemFile(path), "a failed item is listed all the same");
            m_galleryItemFiles.Add(path);
        }
    }
}
