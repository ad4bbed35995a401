// CMacPropertyDialog: the static functions through which plain callers reach
// the dialogs: shortening a label to the width of its box, and the colour
// chooser asked for one colour.
#pragma once

#include "foundation/AtlString.h"
#include "foundation/WinTypes.h"

#include <QRectF>
#include <QString>

class KXFont;

class CMacPropertyDialog
{
public:
    // The text when its width in font fits box; otherwise its first
    // characters followed by "...", as many as fit when every character is
    // as wide as the first (so the result may still overflow or fall short).
    // "..." alone when not even that estimate leaves room for one character
    // (a box narrower than 5 points and "...", a first character of no
    // width). A text that cannot be measured comes back unchanged.
    static QString makeStringFit(const QString& text, const KXFont& font, const QRectF& box);

    // Runs the colour chooser modally, starting at colour, with the given
    // button captions: the chosen COLORREF, 0xFFFFFFFF for the clear colour,
    // or colour itself when the user cancels.
    static DWORD DoShowNSColorPanel(DWORD colour, const CAtlString& okCaption, const CAtlString& cancelCaption);
};
