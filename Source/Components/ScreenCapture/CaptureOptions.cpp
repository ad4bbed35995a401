/*
 * Parses the capture program's command line into tagCAPTUREOPTIONS and returns Run, Help or Usage.
 * Every return leaves the usage text in message.
 */
#include "ScreenCapture/CaptureOptions.h"

#include <QCommandLineParser>

namespace {

const char kUsage[] =
    "usage: ScreenCapture [--screen] [--current-page]\n"
    "\n"
    "Captures the screen and hands the picture to the running Vantrica program,\n"
    "which puts it on a page.\n"
    "\n"
    "  --screen        the whole screen at once; without it, drag an area on the\n"
    "                  frozen screen, or click or press Return for all of it\n"
    "                  (Escape cancels)\n"
    "  --current-page  onto the page shown, not onto a new page after it\n"
    "  -h, --help      this text\n"
    "\n"
    "Exit status: 0 taken, 1 cancelled, 2 no picture, 3 no running program took\n"
    "it, 64 a wrong command line.\n";

} // namespace

eCaptureOptions ReadCaptureOptions(const QStringList& arguments, tagCAPTUREOPTIONS& options, QString& message)
{
    QCommandLineParser parser;
    const QCommandLineOption screen(QStringLiteral("screen"));
    const QCommandLineOption currentPage(QStringLiteral("current-page"));
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    parser.addOptions({screen, currentPage, help});
    message = QString::fromLatin1(kUsage);
    // A parse failure, such as an unknown option, puts the parser's error text before the usage.
    if (!parser.parse(arguments)) {
        message = parser.errorText() + QLatin1Char('\n') + message;
        return eCaptureOptions::Usage;
    }
    // Help is checked before stray arguments; in both the Help and Usage cases, options is left
    // untouched.
    if (parser.isSet(help))
        return eCaptureOptions::Help;
    if (!parser.positionalArguments().isEmpty()) {
        message = QStringLiteral("Unexpected argument '%1'.\n").arg(parser.positionalArguments().front()) + message;
        return eCaptureOptions::Usage;
    }
    // Each flag turns a default off, so no flags means choosing a region and placing it on a new
    // page.
    options.chooseRegion = !parser.isSet(screen);
    options.newPage = !parser.isSet(currentPage);
    return eCaptureOptions::Run;
}
