#include "docwindow/LinkOpener.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QMimeDatabase>

bool CDesktopLinkOpener::OpenUrl(const QUrl& url)
{
    return QDesktopServices::openUrl(url);
}

namespace {

constexpr char kHelpAddress[] = "https://www.orvel.example/vantrica/help/";

} // namespace

QUrl HelpPageAddress()
{
    return QUrl{QString::fromLatin1(kHelpAddress)};
}

bool IsOpenableWebLink(const QString& link)
{
    const QUrl url(link);
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("mailto");
}

bool IsOpenableLinkedFile(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return false;
    if (info.suffix().compare(QLatin1String("desktop"), Qt::CaseInsensitive) == 0)
        return false;
    // A launcher under another name is still one to the desktop, which
    // recognises it by its content.
    if (QMimeDatabase().mimeTypeForFile(info).inherits(QStringLiteral("application/x-desktop")))
        return false;
    // A folder is shown by the file manager; a file with any execute bit is
    // refused, since the desktop may run it instead of showing it.
    return info.isDir() || !info.isExecutable();
}
