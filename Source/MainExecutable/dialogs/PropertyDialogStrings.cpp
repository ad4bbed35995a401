/*
 * Fills the properties window's label record from one table that pairs each string member of the
 * record with its English text. CreateDialogStrings walks the table and stores the translation of
 * each text into the member the row names, so adding a label means adding a member and a row.
 */
#include "dialogs/PropertyDialogStrings.h"

#include "shell/Localization.h"

#include <iterator>

namespace {

// One table row: a pointer to a string member of the label record and the English text that is
// looked up for it.
struct tagLABEL
{
    CAtlString tagPROPERTYDIALOG_STRINGS::*field;
    const char* english;
};

constexpr tagLABEL kLabels[] = {
    {&tagPROPERTYDIALOG_STRINGS::sOutlineName, "Outline Color"},
    {&tagPROPERTYDIALOG_STRINGS::sFillName, "Fill Color"},
    {&tagPROPERTYDIALOG_STRINGS::sMoreName, "More..."},
    {&tagPROPERTYDIALOG_STRINGS::sNoFillName, "No Fill"},
    {&tagPROPERTYDIALOG_STRINGS::sThicknessName, "Line Thickness"},
    {&tagPROPERTYDIALOG_STRINGS::sLineEndsName, "Line Ends"},
    {&tagPROPERTYDIALOG_STRINGS::sLineStyleName, "Line Style:"},
    {&tagPROPERTYDIALOG_STRINGS::sTransparencyName, "Transparency"},
    {&tagPROPERTYDIALOG_STRINGS::sLineendStartName, "Start:"},
    {&tagPROPERTYDIALOG_STRINGS::sLineendEndName, "End:"},
    {&tagPROPERTYDIALOG_STRINGS::sLinePropertyName, "Line Properties"},
    {&tagPROPERTYDIALOG_STRINGS::sFontName, "Font Name:"},
    {&tagPROPERTYDIALOG_STRINGS::sFontSizeName, "Font Size:"},
    {&tagPROPERTYDIALOG_STRINGS::sBoldName, "Bold"},
    {&tagPROPERTYDIALOG_STRINGS::sItalicName, "Italic"},
    {&tagPROPERTYDIALOG_STRINGS::sUnderlineName, "Underline"},
    {&tagPROPERTYDIALOG_STRINGS::sFontPropertyName, "Font"},
    {&tagPROPERTYDIALOG_STRINGS::sFontStyleName, "Font Style"},
    {&tagPROPERTYDIALOG_STRINGS::sOKString, "OK"},
    {&tagPROPERTYDIALOG_STRINGS::sCancelString, "Cancel"},
    {&tagPROPERTYDIALOG_STRINGS::sAddToolString, "Add Tool"},
    {&tagPROPERTYDIALOG_STRINGS::sRemoveToolString, "Remove"},
    {&tagPROPERTYDIALOG_STRINGS::sHelpString, "Help"},
    {&tagPROPERTYDIALOG_STRINGS::sSampleString, "Sample"},
};
// The record is made only of CAtlString members, so this holds only while the table has as many
// rows as the record has members; a member added without a row stops the build.
static_assert(std::size(kLabels) * sizeof(CAtlString) == sizeof(tagPROPERTYDIALOG_STRINGS),
              "every label of the record is filled");

} // namespace

void CreateDialogStrings(tagPROPERTYDIALOG_STRINGS& strings)
{
    // strings.*label.field picks the member the row points to, so the order of the rows does not
    // matter to the result.
    for (const tagLABEL& label : kLabels)
        strings.*label.field = GetTranslatedString(label.english);
}
