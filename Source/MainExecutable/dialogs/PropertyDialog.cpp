/*
 * Carries out the properties window's set-up, building, editing and button handling. A
 * setDialogInfo form, each going through takeCommonInfo, fills the preview and records what is
 * edited. createPropertyDialog then builds the panels first, because they decide the height, and
 * places the buttons, sample and tool list against that height. Each change method applies one
 * edit to the preview and redraws. onOK hands the result to the controller before accepting, and
 * the getters turn the stored captions into Qt strings.
 */
#include "dialogs/PropertyDialog.h"

#include "annotations/AnnProp.h"
#include "dialogs/DialogConverters.h"
#include "dialogs/PropertyDialogController.h"

PropertyDialog::PropertyDialog(const QRect& content, QWidget* parent) : QDialog(parent), m_panels(this, this)
{
    // Only the left and top of content are used. The window starts at the created width and the
    // minimum height, and createPropertyDialog may enlarge it.
    setGeometry(content.x(), content.y(), kCreatedWidth, kMinDialogHeight);
}

PropertyDialog::~PropertyDialog() = default;

// ------------------------------------------------------------------ set-up

void PropertyDialog::takeCommonInfo(PropertyDialogController* controller, const CAtlString& title,
                                    const tagPROPERTYDIALOG_STRINGS& strings)
{
    m_pController = controller;
    setWindowTitle(ConvertFromCAtlStringToNSString(title));
    m_strings = strings;
    // Without a controller, the preview is given no temp file manager.
    m_preview.SetTempFileManager(controller != nullptr ? controller->getTempFileManager() : nullptr);
}

void PropertyDialog::setDialogInfo(PropertyDialogController* controller, const CAtlString& title,
                                   const CAnnotationArray& objects, const tagPROPERTYDIALOG_STRINGS& strings)
{
    takeCommonInfo(controller, title, strings);
    m_type = kPageObjects;
    m_preview.ShowObjects(objects);
}

void PropertyDialog::setDialogInfo(PropertyDialogController* controller, const CAtlString& title,
                                   const CAnnotationArray& variants, KXImage* penIcon, KXImage* hilighterIcon,
                                   const tagPROPERTYDIALOG_STRINGS& strings)
{
    takeCommonInfo(controller, title, strings);
    m_type = kToolVariants;
    m_toolList.setIcons(penIcon, hilighterIcon);
    m_preview.CopyVariants(variants);
    m_preview.ShowFirstVariant();
    // The controller gets its clones of the variants straight away. OK in a modal window later
    // replaces them with the edited ones.
    if (m_pController != nullptr)
        m_pController->setAnnotationArray(m_preview.Variants());
}

void PropertyDialog::setDialogInfo(PropertyDialogController* controller, const CAtlString& title,
                                   const CAnnotationArray& variants, const CAnnotationArray& display,
                                   const tagPROPERTYDIALOG_STRINGS& strings)
{
    takeCommonInfo(controller, title, strings);
    m_type = kToolVariants;
    m_preview.CopyVariants(variants);
    // Only element 0 of display is shown. An empty display puts no object into the preview here.
    if (display.GetCount() > 0)
        m_preview.ShowCopyOf(display[0]);
}

void PropertyDialog::setCallerAppType(int callerType)
{
    m_callerType = callerType;
    m_panels.setCallerAppType(callerType);
    // A sheet edits one object, so no tool variant is left selected in the list.
    if (callerType == kSheet)
        m_toolList.clearSelection();
}

// ---------------------------------------------------------------- building

void PropertyDialog::createPropertyDialog(const CAtlArray<KXImage*>* images)
{
    // No zoom button and no resize grip: the size is fixed below.
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    setSizeGripEnabled(false);

    IAnnotation4Base* preview = m_preview.Object();
    // build answers the stack height the panels need. A stack taller than the minimum height
    // resizes the window to kMinDialogWidth by that height; for example, a stack of 520 gives 750
    // by 520.
    const int stack = m_panels.build(preview, m_type == kToolVariants, m_preview.Edits().m_font, images);
    if (stack > kMinDialogHeight)
        resize(kMinDialogWidth, stack);
    // A short stack slides up to the top of the window.
    const int height = m_panels.placeIn(kMinDialogHeight);
    // The width is read after the possible resize, so it is either the created 600 or 750.
    const int width = this->width();
    // Every frame placed after this point is converted from bottom-left using this height, so the
    // size must not change afterwards.
    setFixedSize(width, height);

    // The buttons, sample and tool list are built after the panels because their frames depend on
    // the final width and height.
    m_buttons.build(this, getOKString(), getCancelString(), width, height,
                    {[this] { onOK(); }, [this] { onCancel(); }, [this] { onHelp(); }});

    m_sample.build(this, m_panels.layout().SampleX(), width, height);
    m_sample.show(preview, m_type, this);

    if (m_type == kToolVariants) {
        // The list opens with the preview's current variant selected.
        m_toolList.build(this, this, height, m_preview.CurrentVariantIndex());
        if (CPropertyPreview::HasProperty(preview, PROP_FONT))
            m_sample.fitText(preview);
    }
}

// ----------------------------------------------------------------- editing

void PropertyDialog::redrawAfterEdit()
{
    m_sample.update();
    // For page objects, or in a sheet, only the sample is redrawn.
    if (m_type == kToolVariants && m_callerType != kSheet)
        m_toolList.update();
}

void PropertyDialog::changeOutlineColor(COLORREF colour)
{
    m_preview.SetOutlineColour(colour);
    redrawAfterEdit();
}

void PropertyDialog::changeFillColor(COLORREF colour)
{
    m_preview.SetFillColour(colour);
    redrawAfterEdit();
}

void PropertyDialog::changeTransparency(int transparency)
{
    m_preview.SetTransparency(transparency);
    redrawAfterEdit();
}

void PropertyDialog::changeLineThickness(int width)
{
    m_preview.SetLineWidth(width);
    redrawAfterEdit();
}

void PropertyDialog::changeLineStart(int cap)
{
    m_preview.SetLineStart(cap);
    redrawAfterEdit();
}

void PropertyDialog::changeLineStyle(int style)
{
    m_preview.SetLineStyle(style);
    redrawAfterEdit();
}

void PropertyDialog::changeLineEnd(int cap)
{
    m_preview.SetLineEnd(cap);
    redrawAfterEdit();
}

void PropertyDialog::changeFont()
{
    // When TakeFontEdit answers false, nothing is redrawn. For tool variants, the list and the
    // sample's font are refreshed before the sample repaints.
    if (!m_preview.TakeFontEdit())
        return;
    if (m_type == kToolVariants) {
        m_toolList.update();
        m_sample.showFont(m_preview.Object(), m_preview.Edits().m_font.get());
    }
    m_sample.update();
}

void PropertyDialog::changeTool(int index)
{
    // An index the preview rejects changes nothing at all.
    if (!m_preview.SelectVariant(index))
        return;
    if (m_type == kToolVariants && m_callerType == kSheet) {
        // The sheet edits one object: the edits made so far go over to the
        // copy of the variant picked.
        m_preview.CarryEditsToCurrentVariant();
    } else {
        // The picked variant becomes the preview, and the panels are reset to its values. Without
        // this they would keep showing the previous variant's properties.
        m_preview.ShowCurrentVariant();
        m_panels.reset(m_preview.CurrentVariant(), m_preview.Edits().m_font.get());
        if (CPropertyPreview::HasProperty(m_preview.Object(), PROP_FONT))
            m_sample.showFont(m_preview.Object(), m_preview.Edits().m_font.get());
    }
    // Both branches end by showing the current preview object in the sample.
    m_sample.show(m_preview.Object(), m_type, this);
    m_sample.update();
}

// ----------------------------------------------------------------- buttons

void PropertyDialog::onOK()
{
    if (m_pController != nullptr) {
        // A sheet returns the edited preview object itself, in a one-element array that the
        // controller clones. A modal window returns the changed properties instead, and for tool
        // variants also the current index and all the edited variants.
        if (m_callerType == kSheet) {
            CAnnotationArray alone;
            // A null preview object gives the controller an empty array.
            if (m_preview.Object() != nullptr)
                alone.Add(CComPtr<IAnnotation4Base>(m_preview.Object()));
            m_pController->setAnnotationArray(&alone);
        } else {
            m_pController->setNewProperties(m_preview.Edits());
            if (m_type == kToolVariants) {
                m_pController->setCurrentToolIndex(m_preview.CurrentVariantIndex());
                m_pController->setAnnotationArray(m_preview.Variants());
            }
        }
    }
    // accept runs even without a controller, so the window still closes as Accepted.
    accept();
}

void PropertyDialog::onCancel()
{
    // Cancel hands nothing to the controller; the edits stay only in the window's preview.
    reject();
}

void PropertyDialog::onHelp()
{
    // Help does nothing without a controller. Otherwise the controller picks the help topic from
    // what is being edited.
    if (m_pController != nullptr)
        m_pController->showHelpFromPropertyDialog();
}

// ----------------------------------------------------------------- getters

QString PropertyDialog::getOutlineString() const
{
    // Each getter converts one caption from the strings copied in takeCommonInfo.
    return ConvertFromCAtlStringToNSString(m_strings.sOutlineName);
}
QString PropertyDialog::getFillString() const
{
    return ConvertFromCAtlStringToNSString(m_strings.sFillName);
}
QString PropertyDialog::getMoreString() const
{
    return ConvertFromCAtlStringToNSString(m_strings.sMoreName);
}
QString PropertyDialog::getNoFillString() const
{
    return ConvertFromCAtlStringToNSString(m_strings.sNoFillName);
}
QString PropertyDialog::getOKString() const
{
    return ConvertFromCAtlStringToNSString(m_strings.sOKString);
}
QString PropertyDialog::getCancelString() const
{
    return ConvertFromCAtlStringToNSString(m_strings.sCancelString);
}
QString PropertyDialog::getTransparencyString() const
{
    return ConvertFromCAtlStringToNSString(m_strings.sTransparencyName);
}
QString PropertyDialog::getThicknessString() const
{
    return ConvertFromCAtlStringToNSString(m_strings.sThicknessName);
}
QString PropertyDialog::getLineendStartString() const
{
    return ConvertFromCAtlStringToNSString(m_strings.sLineendStartName);
}
QString PropertyDialog::getLineStyleString() const
{
    return ConvertFromCAtlStringToNSString(m_strings.sLineStyleName);
}
QString PropertyDialog::getLineendEndString() const
{
    return ConvertFromCAtlStringToNSString(m_strings.sLineendEndName);
}
QString PropertyDialog::getLinePropertyString() const
{
    return ConvertFromCAtlStringToNSString(m_strings.sLinePropertyName);
}
QString PropertyDialog::getFontNameString() const
{
    return ConvertFromCAtlStringToNSString(m_strings.sFontName);
}
QString PropertyDialog::getFontSizeString() const
{
    return ConvertFromCAtlStringToNSString(m_strings.sFontSizeName);
}
QString PropertyDialog::getFontStyleNameString() const
{
    return ConvertFromCAtlStringToNSString(m_strings.sFontStyleName);
}
QString PropertyDialog::getBoldNameString() const
{
    return ConvertFromCAtlStringToNSString(m_strings.sBoldName);
}
QString PropertyDialog::getItalicNameString() const
{
    return ConvertFromCAtlStringToNSString(m_strings.sItalicName);
}
QString PropertyDialog::getUnderlineNameString() const
{
    return ConvertFromCAtlStringToNSString(m_strings.sUnderlineName);
}
QString PropertyDialog::getFontPropertyString() const
{
    return ConvertFromCAtlStringToNSString(m_strings.sFontPropertyName);
}

QApplication* PropertyDialog::getApplication() const
{
    // Null when the window was given no controller.
    return m_pController != nullptr ? m_pController->getApplication() : nullptr;
}

ITempFileManager* PropertyDialog::getTempFileManager() const
{
    // This is the manager handed to the preview in takeCommonInfo.
    return m_preview.TempFileManager();
}

CAnnotationArray* PropertyDialog::getToolAnnotations() const
{
    // These are the preview's own copies of the variants, not the caller's array.
    return m_preview.Variants();
}
