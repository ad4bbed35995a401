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
// The window lays itself out from its bottom-left corner, y up, in points,
// as its panels do; each frame is turned into Qt's downward geometry once
// the content height is known.
#pragma once

#include "annotations/AnnotationArray.h"
#include "dialogs/PropertyDialogStrings.h"
#include "dialogs/PropertyEdits.h"
#include "dialogs/PropertyDialogWindow.h"
#include "foundation/AtlArray.h"
#include "foundation/ComPtr.h"
#include "foundation/WinTypes.h"

#include <QDialog>
#include <QRect>

#include <memory>

class CAnnProp;
class CColorProp;
class CFontInfo;
class ColorPropertyPanel;
class IAnnotation4Base;
class KXImage;
class LinePropertyPanel;
class PropertyDialogController;
class QPushButton;
class QScrollArea;
class SampleView;
class TextPropertyPanel;
class ToolPickerView;
class TransparencyPanel;
struct tagLINEPROPERTY;

class PropertyDialog : public QDialog, public IPropertyDialog
{
    Q_OBJECT

public:
    // What the window edits.
    static constexpr int kPageObjects = 0;
    static constexpr int kToolVariants = 1;
    // How it is shown.
    static constexpr int kModalWindow = 1;
    static constexpr int kSheet = 2;
    // The content size it is made with, and the size a tall stack widens to.
    static constexpr int kCreatedWidth = 600;
    static constexpr int kMinDialogHeight = 400;
    static constexpr int kMinDialogWidth = 750;
    // The column's base width with both colours and with fewer.
    static constexpr int kWideColumn = 330;
    static constexpr int kNarrowColumn = 265;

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
    int currentTool() const { return m_iCurrentTool; }
    int propertyColumnWidth() const { return m_iPropertyColumnWidth; }
    bool widePanel() const { return m_bWidePanel; }
    IAnnotation4Base* previewAnnotation() const { return m_pPreviewAnnotation; }
    const CFontInfo* newFontInfo() const { return m_edits.m_font.get(); }
    bool fontChanged() const { return m_edits.m_bFontChanged; }
    // The controls (null where the window has none).
    ColorPropertyPanel* colorPanel() const { return m_colorPropertyPanel; }
    LinePropertyPanel* linePanel() const { return m_linePropertyPanel; }
    TransparencyPanel* transparencyPanel() const { return m_transparencyPanel; }
    TextPropertyPanel* textPanel() const { return m_textPropertyPanel; }
    QPushButton* okButton() const { return m_OKButton; }
    QPushButton* cancelButton() const { return m_CancelButton; }
    QPushButton* helpButton() const { return m_HelpButton; }
    SampleView* sampleView() const { return m_sampleView; }
    ToolPickerView* toolPicker() const { return m_toolpickerView; }
    QScrollArea* toolScroller() const { return m_toolScroller; }

private:
    // One panel's place in the stack: its bottom, y up.
    struct PanelPlace
    {
        QWidget* panel = nullptr;
        int y = 0;
    };

    void takeCommonInfo(PropertyDialogController* controller, const CAtlString& title,
                        const tagPROPERTYDIALOG_STRINGS& strings);
    void copyVariants(const CAnnotationArray& variants);
    void setDialogStrings(const tagPROPERTYDIALOG_STRINGS& strings);
    // Chooses and stacks the panels; returns the height the stack needs.
    int addPropertyPanels(const CAtlArray<KXImage*>* images);
    void repositionPanels(int dy);
    void resetPropertyPanels();
    // Turns the panels' y-up places into geometry in a content of height.
    void placePanels(int contentHeight);
    void addButtons(int width, int height);
    void addToolList(int height);
    // The preview's text becomes its font's description, in the sample.
    void showFontInPreview(const CFontInfo* font);
    void redrawAfterEdit();
    // Puts one property on the preview.
    void putOnPreview(const CAnnProp& record);
    template <class T>
    void keepEdit(std::optional<T>& kept, T value, const CAnnProp& record);
    void makePreviewOwned(CComPtr<IAnnotation4Base> preview);
    // The line record of an object, built only for one with a line width.
    static bool buildLineProperty(IAnnotation4Base* object, tagLINEPROPERTY& record);

    PropertyDialogController* m_pController = nullptr;
    QString m_title;
    int m_type = kPageObjects;
    ColorPropertyPanel* m_colorPropertyPanel = nullptr;
    TextPropertyPanel* m_textPropertyPanel = nullptr;
    TransparencyPanel* m_transparencyPanel = nullptr;
    LinePropertyPanel* m_linePropertyPanel = nullptr;
    QPushButton* m_OKButton = nullptr;
    QPushButton* m_CancelButton = nullptr;
    QPushButton* m_HelpButton = nullptr;
    SampleView* m_sampleView = nullptr;
    ToolPickerView* m_toolpickerView = nullptr;
    QScrollArea* m_toolScroller = nullptr;
    int m_iPropertyColumnWidth = 0;
    int m_nMinDialogHeight = kMinDialogHeight;
    int m_nMinDialogWidth = kMinDialogWidth;
    bool m_bWidePanel = false;
    int m_iXOffset = 0;
    // The sample's frame, y up.
    QRect m_sampleRect;
    int m_iCurrentTool = 0;
    // The object edited and shown: the window's own preview, or an element
    // of m_pToolAnnotations.
    IAnnotation4Base* m_pPreviewAnnotation = nullptr;
    // The preview copy the window made (page objects, a display object, a
    // tool variant switched to in a sheet).
    CComPtr<IAnnotation4Base> m_ownedPreview;
    std::unique_ptr<CAnnotationArray> m_pToolAnnotations;
    CPropertyEdits m_edits;
    KXImage* m_hPenIcon = nullptr;
    KXImage* m_hHilighterIcon = nullptr;
    tagPROPERTYDIALOG_STRINGS m_strings;
    int m_callerType = 0;
    ITempFileManager* m_pTempFileManager = nullptr;
    PanelPlace m_colorPlace;
    PanelPlace m_linePlace;
    PanelPlace m_transparencyPlace;
    PanelPlace m_textPlace;
};
