// PropertyDialog: the properties window, in which the user edits the
// properties of the selected page objects or of the variants of one tool
// kind. It works on a preview object, never on the caller's objects: a copy
// of the one object, a group of copies of several, or the window's own copy
// of the current tool variant. It shows a panel only for what the preview
// has (colour, line, transparency, font), stacks them in one column, applies
// every edit to the preview at once so that the sample redraws it, and
// remembers which properties the user changed. OK hands the changed values
// (or the edited variants) to its controller, which created it.
//
// The preview and its edits, the column of panels, the tool list, the
// sample and the buttons are parts of their own; the window sets them up,
// passes the panels' edits to the preview and redraws. It lays itself out
// from its bottom-left corner, y up, in points, as its panels do; each
// frame is turned into Qt's downward geometry once the content height is
// known.
#pragma once

#include "annotations/AnnotationArray.h"
#include "dialogs/PropertyDialogButtons.h"
#include "dialogs/PropertyDialogStrings.h"
#include "dialogs/PropertyDialogWindow.h"
#include "dialogs/PropertyPanelColumn.h"
#include "dialogs/PropertyPreview.h"
#include "dialogs/PropertySample.h"
#include "dialogs/PropertyToolList.h"
#include "foundation/AtlArray.h"
#include "foundation/WinTypes.h"

#include <QDialog>
#include <QRect>

class KXImage;
class PropertyDialogController;

class PropertyDialog : public QDialog, public IPropertyDialog
{
    Q_OBJECT

public:
    // What the window edits.
    enum eEditedKind : int
    {
        kPageObjects = 0,
        kToolVariants = 1,
    };
    // How it is shown.
    enum eCallerType : int
    {
        kModalWindow = 1,
        kSheet = 2,
    };
    // The content size it is made with, and the size a tall stack widens to.
    static constexpr int kCreatedWidth = 600;
    static constexpr int kMinDialogHeight = 400;
    static constexpr int kMinDialogWidth = 750;

    // content: the content rectangle (left, top, width, height).
    explicit PropertyDialog(const QRect& content, QWidget* parent = nullptr);
    ~PropertyDialog() override;

    // Set-up, one of three forms: the selected page objects (a copy of one,
    // a group of copies of several); the variants of a tool kind with the
    // icons of the tool list (the controller receives copies of the variants
    // at once); the variants shown through element 0 of display.
    void setDialogInfo(PropertyDialogController* controller, const CAtlString& title, const CAnnotationArray& objects,
                       const tagPROPERTYDIALOG_STRINGS& strings);
    void setDialogInfo(PropertyDialogController* controller, const CAtlString& title, const CAnnotationArray& variants,
                       KXImage* penIcon, KXImage* hilighterIcon, const tagPROPERTYDIALOG_STRINGS& strings);
    void setDialogInfo(PropertyDialogController* controller, const CAtlString& title, const CAnnotationArray& variants,
                       const CAnnotationArray& display, const tagPROPERTYDIALOG_STRINGS& strings);
    // Builds the panels, the buttons, the sample and the tool list; images
    // (may be null) are the transparency steps' pictures, the caller's.
    void createPropertyDialog(const CAtlArray<KXImage*>* images);
    // kModalWindow or kSheet; set before the window is shown.
    void setCallerAppType(int callerType);

    // IPropertyDialog
    void changeOutlineColor(COLORREF colour) override;
    void changeFillColor(COLORREF colour) override;
    void changeTransparency(int transparency) override;
    void changeTool(int index) override;
    void changeLineThickness(int width) override;
    void changeLineStart(int cap) override;
    void changeLineStyle(int style) override;
    void changeLineEnd(int cap) override;
    void changeFont() override;
    QString getOutlineString() const override;
    QString getFillString() const override;
    QString getMoreString() const override;
    QString getNoFillString() const override;
    QString getOKString() const override;
    QString getCancelString() const override;
    QString getTransparencyString() const override;
    QString getThicknessString() const override;
    QString getLineendStartString() const override;
    QString getLineStyleString() const override;
    QString getLineendEndString() const override;
    QString getLinePropertyString() const override;
    QString getFontNameString() const override;
    QString getFontSizeString() const override;
    QString getFontStyleNameString() const override;
    QString getBoldNameString() const override;
    QString getItalicNameString() const override;
    QString getUnderlineNameString() const override;
    QString getFontPropertyString() const override;
    QApplication* getApplication() const override;
    ITempFileManager* getTempFileManager() const override;
    CAnnotationArray* getToolAnnotations() const override;

    // The buttons' actions.
    void onOK();
    void onCancel();
    void onHelp();

    // Read by tests and by the controller.
    int type() const { return m_type; }
    int callerType() const { return m_callerType; }
    const CPropertyPreview& preview() const { return m_preview; }
    // The parts (their controls null where the window has none).
    const CPropertyPanelColumn& panels() const { return m_panels; }
    const CPropertyDialogButtons& buttons() const { return m_buttons; }
    const CPropertyToolList& toolList() const { return m_toolList; }
    const CPropertySample& sample() const { return m_sample; }

private:
    void takeCommonInfo(PropertyDialogController* controller, const CAtlString& title,
                        const tagPROPERTYDIALOG_STRINGS& strings);
    void redrawAfterEdit();

    PropertyDialogController* m_pController = nullptr;
    int m_type = kPageObjects;
    int m_callerType = 0;
    tagPROPERTYDIALOG_STRINGS m_strings;
    CPropertyPreview m_preview;
    CPropertyPanelColumn m_panels;
    CPropertyDialogButtons m_buttons;
    CPropertyToolList m_toolList;
    CPropertySample m_sample;
};
