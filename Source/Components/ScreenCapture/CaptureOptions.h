// The screen-capture program's command line. Without options the user
// chooses what to capture (an area dragged on the frozen screen, or the
// whole screen with a click or Return) and the capture goes onto a new page
// after the one the main program shows; "--screen" takes the whole screen
// at once, "--current-page" puts the capture on the page shown.
#pragma once

#include <QString>
#include <QStringList>

struct tagCAPTUREOPTIONS
{
    bool chooseRegion = true;
    bool newPage = true;
};

enum class eCaptureOptions
{
    Run,   // the options are read
    Help,  // the usage was asked for
    Usage, // an unknown option or an argument: the usage, with what was wrong
};

// The program's exit statuses.
enum : int
{
    kCaptureTaken = 0,        // the main program took the capture
    kCaptureCancelled = 1,    // the user cancelled
    kCaptureNoPicture = 2,    // nothing could capture the screen
    kCaptureNotTaken = 3,     // no running program took it in time
    kCaptureUsage = 64,       // the command line was wrong
};

// Reads the arguments (the program's name first); message receives the
// usage text, with the fault before it for Usage.
eCaptureOptions ReadCaptureOptions(const QStringList& arguments, tagCAPTUREOPTIONS& options, QString& message);
