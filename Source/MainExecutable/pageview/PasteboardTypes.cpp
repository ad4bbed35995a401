#include "pageview/PasteboardTypes.h"

#include "annotations/AnnotationArray.h"
#include "foundation/FilePathText.h"
#include "foundation/ORVELXMLWriter.h"
#include "foundation/XMLElementReader.h"
#include "libVantricaDocument/TemplateInfo.h"
#include "shell/Settings.h"

#include <QMimeData>

#include <tinyxml.h>

#include <cstring>

namespace {

struct tagOWNTYPE
{
    const char* name;
    const char* mime;
};

constexpr tagOWNTYPE kOwnTypes[] = {
    {NSOrvelAnnotationPboardType, kOrvelAnnotationMimeType},
    {NSOrvelAnnotationPboardExternalType, kOrvelAnnotationExternalMimeType},
    {NSOrvelPagePboardType, kOrvelPageMimeType},
    {NSOrvelPageBackgroundPboardType, kOrvelPageBackgroundMimeType},
    {NSOrvelGalleryTreeObject, kOrvelGalleryTreeObjectMimeType},
    {NSOrvelAttachmentsTabType, kOrvelAttachmentsTabMimeType},
    {NSOrvelScreenCapturePBoardType, kOrvelScreenCaptureMimeType},
};

CAtlString ToAtl(const QString& text)
{
    return CAtlString(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<int>(text.size()));
}

// The extension of a path: the text from its last "." on, provided no "/"
// follows it; else empty.
CAtlString ExtensionOf(const QString& path)
{
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    if (dot < 0 || path.indexOf(QLatin1Char('/'), dot) >= 0)
        return CAtlString();
    return ToAtl(path.mid(dot));
}

bool ExtensionIn(const CAtlString& extension, std::initializer_list<const char16_t*> list)
{
    for (const char16_t* item : list) {
        if (extension.CompareNoCase(item) == 0)
            return true;
    }
    return false;
}

bool HasFileNames(const QMimeData* data) { return !FileNamesOnPasteboard(data).isEmpty(); }
bool HasUrl(const QMimeData* data) { return UrlOnPasteboard(data).isValid(); }

// The root element's name of an XML text, or empty when it does not parse.
std::string RootNameOf(const CAtlStringA& text)
{
    if (text.IsEmpty())
        return std::string();
    TiXmlDocument document;
    if (FAILED(InitializeTiXmlDocumentFromText(&document, std::string(text.GetString(), text.GetLength()))))
        return std::string();
    const TiXmlElement* root = document.RootElement();
    return root != nullptr && root->Value() != nullptr ? std::string(root->Value()) : std::string();
}

// The first non-zero of the media answers, for a type that carries files.
int MediaAnswer(int picture, int video, int sound, int flash, int attachments, int url)
{
    for (int answer : {picture, video, sound, flash, attachments, url}) {
        if (answer != 0)
            return answer;
    }
    return 0;
}

} // namespace

QString MimeTypeForPboardType(const char* pboardType)
{
    if (pboardType == nullptr)
        return QString();
    for (const tagOWNTYPE& type : kOwnTypes) {
        if (std::strcmp(type.name, pboardType) == 0)
            return QString::fromLatin1(type.mime);
    }
    return QString();
}

QStringList FileNamesOnPasteboard(const QMimeData* data)
{
    QStringList paths;
    if (data == nullptr || !data->hasFormat(QLatin1String(kUriListMimeType)))
        return paths;
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile())
            paths.append(url.toLocalFile());
    }
    return paths;
}

QUrl UrlOnPasteboard(const QMimeData* data)
{
    if (data == nullptr || !data->hasFormat(QLatin1String(kUriListMimeType)))
        return QUrl();
    for (const QUrl& url : data->urls()) {
        if (url.isValid() && !url.isLocalFile())
            return url;
    }
    return QUrl();
}

CAtlString GetRTFTextFromPasteBoardObject(const QMimeData* data)
{
    if (data == nullptr || !data->hasFormat(QLatin1String(kRtfMimeType)))
        return CAtlString();
    return ToAtl(QString::fromUtf8(data->data(QLatin1String(kRtfMimeType))));
}

CAtlString GetTextFromPasteBoardObject(const QMimeData* data)
{
    if (data == nullptr || !data->hasFormat(QLatin1String(kStringMimeType)))
        return CAtlString();
    return ToAtl(QString::fromUtf8(data->data(QLatin1String(kStringMimeType))));
}

CAtlStringA GetOwnTypeText(const QMimeData* data, const char* pboardType)
{
    const QString mime = MimeTypeForPboardType(pboardType);
    if (data == nullptr || mime.isEmpty() || !data->hasFormat(mime))
        return CAtlStringA();
    const QByteArray bytes = data->data(mime);
    return CAtlStringA(bytes.constData(), static_cast<int>(bytes.size()));
}

int IsTextInPasteBoardObject(const QMimeData* data)
{
    if (!GetRTFTextFromPasteBoardObject(data).IsEmpty())
        return kClipRtf;
    if (!GetTextFromPasteBoardObject(data).IsEmpty())
        return kClipText;
    return kClipNothing;
}

int IsPictureFileInPasteBoardObject(const QMimeData* data)
{
    if (data == nullptr)
        return kClipNothing;
    // The first available of file names, TIFF, PICT and URL; PICT never is.
    if (HasFileNames(data))
        return DoesClipboardHaveExtensionOfKind(IsAORVELPictureExtension, data) ? kClipFiles : kClipNothing;
    if (data->hasFormat(QLatin1String(kTiffMimeType)))
        return data->data(QLatin1String(kTiffMimeType)).isEmpty() ? kClipNothing : kClipTiff;
    if (HasUrl(data))
        return DoesClipboardHaveExtensionOfKind(IsAORVELPictureExtension, data) ? kClipFiles : kClipNothing;
    return kClipNothing;
}

int IsURLInPasteBoardObject(const QMimeData* data)
{
    if (data == nullptr || !data->hasFormat(QLatin1String(kUriListMimeType)))
        return kClipNothing;
    const QList<QUrl> urls = data->urls();
    if (urls.isEmpty() || !urls.first().isValid())
        return kClipNothing;
    return urls.first().isLocalFile() ? kClipFiles : kClipUrl;
}

int IsMyOwnAttachmentsInPasteboardObject(const QMimeData* data)
{
    return data != nullptr && data->hasFormat(QLatin1String(kOrvelAttachmentsTabMimeType)) ? kClipAttachments
                                                                                            : kClipNothing;
}

int IsMyOwnXMLFormatInPasteBoardObject(const QMimeData* data)
{
    return RootNameOf(GetOwnTypeText(data, NSOrvelAnnotationPboardType)) == "ORVEL_PWL_XML" ? kClipOlderXml
                                                                                             : kClipNothing;
}

bool IsMyOwnXMLPAGEFormatInPasteBoardObject(const QMimeData* data)
{
    if (data == nullptr)
        return false;
    for (const char* type : {NSOrvelPagePboardType, NSOrvelPageBackgroundPboardType}) {
        if (data->hasFormat(MimeTypeForPboardType(type)))
            return RootNameOf(GetOwnTypeText(data, type)) == "ORVEL_SVG_XML_PAGE";
    }
    return false;
}

int IsTemplateFileInPasteBoardObject(const QMimeData* data)
{
    const QStringList paths = FileNamesOnPasteboard(data);
    if (paths.size() != 1)
        return kClipNothing;
    const QString& path = paths.first();
    return path.size() > 3 && path.right(4).compare(QLatin1String(".pwt"), Qt::CaseInsensitive) == 0
               ? kClipTemplateFile
               : kClipNothing;
}

int IsPageTemplateInPasteBoardObject(const QMimeData* data)
{
    if (IsMyOwnXMLPAGEFormatInPasteBoardObject(data))
        return 1;
    return IsTemplateFileInPasteBoardObject(data);
}

bool IsAORVELPictureExtension(const CAtlString& extension)
{
    return ExtensionIn(extension, {u".JPG", u".JPEG", u".PNG", u".GIF", u".DIB", u".BMP", u".TIF", u".TIFF"});
}

bool IsAMacOSXPictureExtension(const CAtlString& extension)
{
    return ExtensionIn(extension, {u".PICT", u".PSD", u".TGA", u".PDF"});
}

bool IsAFlashFile(const CAtlString& extension) { return extension.CompareNoCase(u".SWF") == 0; }

bool IsASoundFile(const CAtlString& extension)
{
    return pSettings_G != nullptr && pSettings_G->IsSoundConvertible(extension);
}

bool IsAVideoFile(const CAtlString& extension)
{
    return pSettings_G != nullptr && pSettings_G->IsVideoConvertible(extension);
}

bool DoesClipboardHaveExtensionOfKind(bool (*predicate)(const CAtlString&), const QMimeData* data)
{
    if (predicate == nullptr || data == nullptr)
        return false;
    const QStringList paths = FileNamesOnPasteboard(data);
    if (!paths.isEmpty()) {
        for (const QString& path : paths) {
            if (predicate(ExtensionOf(path)))
                return true;
        }
        return false;
    }
    const QUrl url = UrlOnPasteboard(data);
    return url.isValid() && predicate(ExtensionOf(url.toString(QUrl::FullyEncoded)));
}

int IsAnnotationInPasteBoardObject(const QMimeData* data)
{
    if (data == nullptr)
        return kClipNothing;
    const int own = IsMyOwnXMLFormatInPasteBoardObject(data);
    const int text = IsTextInPasteBoardObject(data);
    const int picture = IsPictureFileInPasteBoardObject(data);
    const int sound = DoesClipboardHaveExtensionOfKind(IsASoundFile, data) ? kClipFiles : kClipNothing;
    const int video = DoesClipboardHaveExtensionOfKind(IsAVideoFile, data) ? kClipFiles : kClipNothing;
    const int flash = DoesClipboardHaveExtensionOfKind(IsAFlashFile, data) ? kClipFiles : kClipNothing;
    const int url = IsURLInPasteBoardObject(data);
    const int attachments = IsMyOwnAttachmentsInPasteboardObject(data);

    // The writer's order of formats decides; the first rule that answers
    // non-zero wins.
    for (const QString& format : data->formats()) {
        int answer = kClipNothing;
        if (format == QLatin1String(kOrvelAttachmentsTabMimeType)) {
            answer = attachments;
        } else if (format == QLatin1String(kUriListMimeType)) {
            // File names when the list holds local files, else a URL.
            answer = MediaAnswer(picture, video, sound, flash, attachments, url);
            if (answer == kClipNothing && HasFileNames(data))
                answer = kClipFiles;
        } else if (format == QLatin1String(kOrvelAnnotationMimeType)) {
            answer = own;
        } else if (format == QLatin1String(kStringMimeType)) {
            answer = url != kClipNothing ? url : text;
        } else if (format == QLatin1String(kRtfMimeType)) {
            answer = text;
        } else if (format == QLatin1String(kTiffMimeType)) {
            answer = picture;
        }
        if (answer != kClipNothing)
            return answer;
    }
    return kClipNothing;
}

bool IsPasteboardDataPasteable(const QMimeData* data) { return IsAnnotationInPasteBoardObject(data) != kClipNothing; }

CAtlStringA CreateAnnotationXml(CAnnotationArray& objects)
{
    if (objects.GetCount() == 0)
        return CAtlStringA();
    CComPtr<IORVELXMLWriter> writer;
    if (FAILED(IORVELXMLWriter::CreateORVELXMLWriterOnString(&writer)) || writer == nullptr)
        return CAtlStringA();
    if (FAILED(writer->startElement("svg")))
        return CAtlStringA();
    for (size_t i = 0; i < objects.GetCount(); i++) {
        if (objects[i] == nullptr || FAILED(objects[i]->SaveToXML(XSAVE_CURRENT, writer, 0)))
            return CAtlStringA();
    }
    if (FAILED(writer->endElement("svg")))
        return CAtlStringA();
    return writer->get_output();
}

HRESULT CreatePasteBoardStringFromPageInfo(CTemplateInfo* page, CAtlStringA& text)
{
    if (page == nullptr)
        return E_FAIL;
    CComPtr<IORVELXMLWriter> writer;
    HRESULT hr = IORVELXMLWriter::CreateORVELXMLWriterOnString(&writer);
    if (FAILED(hr))
        return hr;
    if (writer == nullptr)
        return E_FAIL;
    hr = page->WritePageToXML(writer, XSAVE_CURRENT, 1);
    if (FAILED(hr))
        return hr;
    text = writer->get_output();
    return S_OK;
}

void fillPasteboardWithInternalRepresentationOnly(QMimeData* data, CAnnotationArray& objects)
{
    if (data == nullptr || objects.GetCount() == 0)
        return;
    const CAtlStringA xml = CreateAnnotationXml(objects);
    data->setData(QLatin1String(kOrvelAnnotationMimeType), QByteArray(xml.GetString(), xml.GetLength()));
}
