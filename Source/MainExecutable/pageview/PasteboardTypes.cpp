/*
 * Moves data between QMimeData and the engine's pasteboard model. Reading takes one of three
 * paths: it copies every format whole into a CPasteboardContent, takes the screen capture type
 * alone, or keeps each format only within its PasteboardFormatBound before handing it to a new
 * CCrossPlatformClipboard. Writing puts annotation XML, a uri-list of files or a gallery folder
 * reference under their own MIME types, and each writer does nothing for null data or an empty
 * input. Sound and video checks go to the global settings.
 */
#include "pageview/PasteboardTypes.h"

#include "annotations/AnnotationArray.h"
#include "foundation/FileManipulator.h"
#include "foundation/FilePathText.h"
#include "pageengine/CrossPlatformClipboard.h"
#include "pageengine/GalleryTreeReference.h"
#include "shell/Settings.h"

#include <QList>
#include <QMimeData>
#include <QUrl>

QString MimeTypeForPboardType(const char* pboardType)
{
    const char* mime = MimeNameOfPboardType(pboardType);
    // A name the table does not know gives null, which comes back as an empty string.
    return mime != nullptr ? QString::fromLatin1(mime) : QString();
}

CPasteboardContent PasteboardContentOf(const QMimeData* data)
{
    CPasteboardContent content;
    if (data == nullptr)
        return content;
    // No bound applies here: every format is copied whole, in the order formats() lists them.
    for (const QString& format : data->formats()) {
        const QByteArray bytes = data->data(format);
        // The length is passed explicitly, so bytes after an embedded zero byte are kept.
        content.SetData(format.toStdString(), std::string(bytes.constData(), static_cast<size_t>(bytes.size())));
    }
    return content;
}

CPasteboardContent ScreenCaptureContentOf(const QMimeData* data)
{
    CPasteboardContent content;
    const QString type = QLatin1String(kOrvelScreenCaptureMimeType);
    // Another program's clipboard is asked for this one type only.
    if (data == nullptr || !data->hasFormat(type))
        return content;
    const QByteArray bytes = data->data(type);
    // A capture over the bound is dropped, not cut short, so the content comes back empty.
    if (static_cast<size_t>(bytes.size()) <= PasteboardFormatBound(kOrvelScreenCaptureMimeType))
        content.SetData(kOrvelScreenCaptureMimeType, std::string(bytes.constData(), static_cast<size_t>(bytes.size())));
    return content;
}

bool IsASoundFile(const CAtlString& extension)
{
    // Before the settings exist, every extension reads as not convertible.
    return pSettings_G != nullptr && pSettings_G->IsSoundConvertible(extension);
}

bool IsAVideoFile(const CAtlString& extension)
{
    return pSettings_G != nullptr && pSettings_G->IsVideoConvertible(extension);
}

tagMEDIAKINDS ApplicationMediaKinds() { return tagMEDIAKINDS{IsASoundFile, IsAVideoFile}; }

void fillPasteboardWithInternalRepresentationOnly(QMimeData* data, CAnnotationArray& objects)
{
    if (data == nullptr || objects.GetCount() == 0)
        return;
    // Other formats already in the data stay in place; only the annotation type is set.
    const CAtlStringA xml = CreateAnnotationXml(objects);
    data->setData(QLatin1String(kOrvelAnnotationMimeType), QByteArray(xml.GetString(), xml.GetLength()));
}

void FillPasteboardWithFilenames(QMimeData* data, const COrvelFilePathArray& files)
{
    if (data == nullptr || files.GetCount() == 0)
        return;
    QList<QUrl> urls;
    // Each path goes through UTF-8 to a local-file URL, and the list keeps its order.
    for (size_t i = 0; i < files.GetCount(); i++) {
        const std::string path = FilePathText::ToUtf8(files[i].GetFilePathString());
        urls.push_back(QUrl::fromLocalFile(QString::fromStdString(path)));
    }
    // Declaring the type anew drops what the data held.
    data->clear();
    data->setUrls(urls);
}

void FillPasteboardWithGalleryTreeReference(QMimeData* data, const CAtlString& folderIdentifier)
{
    const std::string text = WriteGalleryTreeReference(folderIdentifier);
    // The text is made before the null check; an empty text writes nothing.
    if (data == nullptr || text.empty())
        return;
    data->setData(QLatin1String(kOrvelGalleryTreeObjectMimeType),
                  QByteArray(text.data(), static_cast<qsizetype>(text.size())));
}

bool GalleryTreeReferenceOnPasteboard(const QMimeData* data, CAtlString& folderIdentifier)
{
    if (data == nullptr || !data->hasFormat(QLatin1String(kOrvelGalleryTreeObjectMimeType)))
        return false;
    const QByteArray bytes = data->data(QLatin1String(kOrvelGalleryTreeObjectMimeType));
    // The bytes are viewed without a copy; ReadGalleryTreeReference decides the answer and fills
    // folderIdentifier.
    return ReadGalleryTreeReference(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())),
                                    folderIdentifier);
}

ICrossPlatformClipboard* CreateCrossPlatformClipboard(const QMimeData* data, ITempFileManager* manager)
{
    CPasteboardContent content;
    if (data != nullptr) {
        for (const QString& format : data->formats()) {
            const std::string mime = format.toStdString();
            // Shared with the data, not copied, until it is known to fit.
            const QByteArray bytes = data->data(format);
            // Each format is measured against the bound of its own MIME name.
            if (static_cast<size_t>(bytes.size()) <= PasteboardFormatBound(mime))
                content.SetData(mime, std::string(bytes.constData(), static_cast<size_t>(bytes.size())));
        }
    }
    // Null data still gives a clipboard, one that holds nothing.
    return new CCrossPlatformClipboard(content, manager);
}
