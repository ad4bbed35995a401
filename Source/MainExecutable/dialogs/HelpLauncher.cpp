/*
 * Turns a help topic into an address in the installed help centre, wraps that address in a script
 * redirect page, writes the page as UTF-16 into the temporary folder and passes it to the opener.
 * If nothing accepted the page, it falls back to the failure alert. Every outside dependency
 * arrives through the environment struct.
 */
#include "dialogs/HelpLauncher.h"

#include "Base/PrivateTempFolder.h"
#include "foundation/ResourceManagerMac.h"
#include "foundation/WholeFile.h"
#include "shell/Localization.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QLocale>
#include <QMessageBox>
#include <QRegularExpression>

#include <algorithm>
#include <iterator>

namespace {

constexpr char kHelpCentre[] = "ORVEL_Board_Help_Center.htm";

class CDesktopHelpOpener : public IHelpOpener
{
public:
    bool OpenUrl(const QUrl& url) override { return QDesktopServices::openUrl(url); }
};

// "de" of "de-DE" or "de_DE".
QString LanguagePart(const QString& language)
{
    // Cuts at the first hyphen or underscore: "pt-BR" gives "pt", while "fr", which has neither,
    // stays whole.
    const qsizetype end = language.indexOf(QRegularExpression(QStringLiteral("[-_]")));
    return end < 0 ? language : language.left(end);
}

// The characters that cannot stand as themselves inside a double-quoted
// script string, and what stands for each.
struct tagSCRIPT_ESCAPE
{
    char16_t character;
    const char* escape;
};
// U+2028 and U+2029 end a line in script source just as \n does, so they are escaped too.
constexpr tagSCRIPT_ESCAPE kScriptEscapes[] = {
    {u'\\', "\\\\"}, {u'"', "\\\""},      {u'\n', "\\n"},      {u'\r', "\\r"},
    {u'<', "\\x3C"}, {0x2028, "\\u2028"}, {0x2029, "\\u2029"},
};

// The address as the inside of a double-quoted script string: a quote,
// backslash or line break in a folder's name would otherwise end the string,
// and "</script>" the script.
QString EscapedForScript(const QString& text)
{
    QString escaped;
    escaped.reserve(text.size());
    // Each character is looked up in the table; a match is replaced by its escape text and
    // anything else is copied, so a"b becomes a\"b.
    for (const QChar c : text) {
        const auto* found = std::find_if(std::begin(kScriptEscapes), std::end(kScriptEscapes),
                                         [c](const tagSCRIPT_ESCAPE& entry) { return entry.character == c.unicode(); });
        if (found != std::end(kScriptEscapes))
            escaped += QLatin1String(found->escape);
        else
            escaped += c;
    }
    return escaped;
}

} // namespace

tagHELP_ENVIRONMENT ProgramHelpEnvironment(IHelpOpener* opener)
{
    tagHELP_ENVIRONMENT environment;
    if (const tagRESOURCE_BUNDLE* bundle = GetMainResourceBundle())
        environment.baseFolder = QString::fromStdString(bundle->resourceFolder);
    // Only the first preferred interface language is used; an empty list yields an empty string,
    // which leads to the English centre.
    environment.language = QLocale::system().uiLanguages().value(0);
    environment.tempFolder = QString::fromStdString(PlatformFiles::PrivateTempFolder());
    environment.opener = opener;
    return environment;
}

QString getHelpFilePath(const QString& page, const tagHELP_ENVIRONMENT& environment)
{
    const QString language = LanguagePart(environment.language);
    QString centre;
    // English, or no language at all, goes straight to the English centre; other languages fall
    // back to it when their translated file is missing.
    if (!language.isEmpty() && language != QLatin1String("en")) {
        const QString translated = QStringLiteral("%1/Languages/%2.lproj/Help/%3")
                                       .arg(environment.baseFolder, language, QLatin1String(kHelpCentre));
        if (QFileInfo::exists(translated))
            centre = translated;
    }
    if (centre.isEmpty())
        centre = QStringLiteral("%1/Help/%2").arg(environment.baseFolder, QLatin1String(kHelpCentre));
    // A null page means no fragment, but an empty non-null page still appends a bare "#".
    if (page.isNull())
        return centre;
    return centre + QLatin1Char('#') + page;
}

QString createJavascript(const QString& url)
{
    return QStringLiteral("<html>\n<script language=\"Javascript\">\n<!--\ndocument.location=\"") +
           EscapedForScript(url) + QStringLiteral("\";\n//-->\n</script>\n</html>");
}

QByteArray RedirectPageBytes(const QString& url)
{
    const QString text = createJavascript(url);
    QByteArray bytes;
    // Reserves two bytes per UTF-16 unit plus the two-byte mark; each unit is written low byte
    // first, so "A" becomes 41 00.
    bytes.reserve(2 + 2 * text.size());
    bytes.append(char(0xFF)).append(char(0xFE));
    for (const QChar c : text)
        bytes.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
    return bytes;
}

bool DisplayHelp(const QString& page, const QString& message, const tagHELP_ENVIRONMENT& environment)
{
    const QString url = getHelpFilePath(page, environment);
    bool opened = false;
    // With no temporary folder, nothing is written or opened and the failure alert follows.
    if (!environment.tempFolder.isEmpty()) {
        const QString redirect = environment.tempFolder + QLatin1Char('/') + QLatin1String(kHelpRedirectPage);
        const QByteArray bytes = RedirectPageBytes(url);
        // Written whole beside itself and renamed over the old page, so a
        // shorter page leaves nothing of a longer one.
        if (WholeFile::Replace(redirect.toStdString(), bytes.constData(), size_t(bytes.size())) == S_OK) {
            CDesktopHelpOpener desktop;
            // Without an injected opener, the desktop's default application opens the page.
            IHelpOpener* opener = environment.opener != nullptr ? environment.opener : &desktop;
            opened = opener->OpenUrl(QUrl::fromLocalFile(redirect));
        }
    }
    if (!opened)
        displayError(message, environment);
    return opened;
}

bool DisplayHelp(const QString& page, const QString& message, IHelpOpener* opener)
{
    return DisplayHelp(page, message, ProgramHelpEnvironment(opener));
}

void displayError(const QString& message, const tagHELP_ENVIRONMENT& environment)
{
    // A null message selects the translated default text; an empty but non-null one is shown as it
    // is.
    const QString text = message.isNull() ? GetTranslatedNSString("Failed to launch help") : message;
    // A supplied alert callback replaces the modal box entirely.
    if (environment.alert) {
        environment.alert(text);
        return;
    }
    QMessageBox alert;
    alert.setIcon(QMessageBox::Warning);
    alert.setText(text);
    alert.setInformativeText(QString());
    alert.setStandardButtons(QMessageBox::Ok);
    alert.exec();
}
