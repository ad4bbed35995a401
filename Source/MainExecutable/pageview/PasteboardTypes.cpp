#include "pageview/PasteboardTypes.h"

#include "annotations/AnnotationArray.h"
#include "shell/Settings.h"

#include <QMimeData>

QString MimeTypeForPboardType(const char* pboardType)
{
    const char* mime = MimeNameOfPboardType(pboardType);
    return mime != nullptr ? QString::fromLatin1(mime) : QString();
}

CPasteboardContent PasteboardContentOf(const QMimeData* data)
{
    CPasteboardContent content;
    if (data == nullptr)
        return content;
    for (const QString& format : data->formats()) {
        const QByteArray bytes = data->data(format);
        content.SetData(format.toStdString(), std::string(bytes.constData(), static_cast<size_t>(bytes.size())));
    }
    return content;
}

bool IsASoundFile(const CAtlString& extension)
{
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
    const CAtlStringA xml = CreateAnnotationXml(objects);
    data->setData(QLatin1String(kOrvelAnnotationMimeType), QByteArray(xml.GetString(), xml.GetLength()));
}
