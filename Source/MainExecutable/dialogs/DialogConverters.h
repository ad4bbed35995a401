// The value converters the dialogs share: text between the engine's strings
// and Qt's, and COLORREF colours (0x00BBGGRR, red in the low byte) to Qt
// colours.
#pragma once

#include "foundation/AtlString.h"
#include "foundation/WinTypes.h"

#include <QColor>
#include <QString>

QString ConvertFromCAtlStringToNSString(const CAtlString& text);
CAtlString ConvertFromNSStringToCAtlString(const QString& text);
// The colour with alpha 1; the top byte is ignored. No colour (an invalid
// QColor) for the two no-colour values, 0xFFFFFFFF and 0xFFFFFFFE.
QColor ConvertFromCOLORREFToNSColor(COLORREF colour);
