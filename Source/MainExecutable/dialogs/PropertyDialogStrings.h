// tagPROPERTYDIALOG_STRINGS: the translated labels every properties window
// receives from its caller (the page view, the tool menus), filled by
// CreateDialogStrings and copied whenever it is handed on.
#pragma once

#include "foundation/AtlString.h"

struct tagPROPERTYDIALOG_STRINGS
{
    CAtlString sOutlineName;
    CAtlString sFillName;
    CAtlString sMoreName;
    CAtlString sNoFillName;
    CAtlString sThicknessName;
    CAtlString sLineEndsName;
    CAtlString sLineStyleName;
    CAtlString sTransparencyName;
    CAtlString sLineendStartName;
    CAtlString sLineendEndName;
    CAtlString sLinePropertyName;
    CAtlString sFontName;
    CAtlString sFontSizeName;
    CAtlString sBoldName;
    CAtlString sItalicName;
    CAtlString sUnderlineName;
    CAtlString sFontPropertyName;
    CAtlString sFontStyleName;
    CAtlString sOKString;
    CAtlString sCancelString;
    CAtlString sAddToolString;
    CAtlString sRemoveToolString;
    CAtlString sHelpString;
    CAtlString sSampleString;
};

// Fills every label with the translation of its English text (the English
// text itself where the catalogue has none).
void CreateDialogStrings(tagPROPERTYDIALOG_STRINGS& strings);
