// CMacPropertyDialog: the static functions through which plain callers reach
// the dialogs: shortening a label to the width of its box, the colour
// chooser asked for one colour, and the properties window run over the
// selected objects or over the variants of one tool kind.
#pragma once

#include "dialogs/ToolMenuFactory.h"
#include "foundation/AtlArray.h"
#include "foundation/AtlString.h"
#include "foundation/WinTypes.h"

#include <QRectF>
#include <QString>

#include <memory>
#include <vector>

class CAnnProp;
class CAnnotationArray;
class ITempFileManager;
class KXFont;
class KXImage;
class QApplication;
struct tagPROPERTYDIALOG_STRINGS;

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

    // Runs the properties window over copies of objects (only location's
    // left and top are used) and appends one new record for each property
    // the user changed and confirmed with OK; nothing after Cancel, the
    // close box or a window that could not be made. Always true.
    static bool DoAnnotationPropertyDialog(const CRect& location, const CAtlString& title, CAnnotationArray& objects,
                                           tagPROPERTYDIALOG_STRINGS& strings,
                                           std::vector<std::unique_ptr<CAnnProp>>& changed, QApplication* application,
                                           CAtlArray<KXImage*>& transparencyImages, ITempFileManager* manager);
    // Runs the properties window over copies of a tool kind's variants.
    // Appends one object per variant to result (the edited copies after OK,
    // unchanged copies after Cancel; none when no window could be made) and
    // answers the variant current at OK, or -1.
    static int DoCustomizeToolDialog(const CRect& location, const CAtlString& title, CAnnotationArray& prototypes,
                                     CAnnotationArray& result, KXImage* penIcon, KXImage* hilighterIcon,
                                     tagPROPERTYDIALOG_STRINGS& strings, QApplication* application,
                                     CAtlArray<KXImage*>& transparencyImages, ITempFileManager* manager);
};

// The tool menus' customise items reach the properties window through this.
class CPropertyDialogToolCustomizer : public IToolCustomizeDialog
{
public:
    int DoCustomizeToolDialog(const CRect& rect, const CAtlString& title, CAnnotationArray& objects,
                              CAnnotationArray& changed, KXImage* penIcon, KXImage* hilighterIcon,
                              tagPROPERTYDIALOG_STRINGS& strings, QApplication* application,
                              CAtlArray<KXImage*>& transparencyImages, ITempFileManager* manager) override;
};
