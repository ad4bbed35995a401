#include "dialogs/PropertyDialog.h"

#include "annotations/AnnProp.h"
#include "annotations/AnnotationFactory.h"
#include "annotations/AnnotationManipulator.h"
#include "annotations/AnnotationTypes.h"
#include "annotations/TextHelper.h"
#include "dialogs/ColorPropertyPanel.h"
#include "dialogs/ControlDrawing.h"
#include "dialogs/DialogConverters.h"
#include "dialogs/LinePropertyPanel.h"
#include "dialogs/PropertyDialogController.h"
#include "dialogs/SampleView.h"
#include "dialogs/TextPropertyPanel.h"
#include "dialogs/ToolPickerView.h"
#include "dialogs/TransparencyPanel.h"
#include "drawing/KXFont.h"
#include "drawing/KXGraphicsContext.h"
#include "drawing/KXImage.h"
#include "drawing/TextProperties.h"
#include "foundation/Check.h"

#include <QApplication>
#include <QFontDatabase>
#include <QPushButton>
#include <QScrollArea>

#include <algorithm>
#include <initializer_list>

namespace {

// The stack starts above the buttons; panels stand this far apart.
constexpr int kStackBottom = 45;
constexpr int kPanelGap = 10;
// The x of the column beside the tool list and on its own, and what the
// sample keeps beside the column.
constexpr int kToolColumnX = 160;
constexpr int kObjectColumnX = 10;
constexpr int kToolSampleGap = 170;
constexpr int kObjectSampleGap = 20;
// The panels' heights before they are built.
constexpr int kTextInitialHeight = 50;
constexpr int kWideTransparencyHeight = 65;
constexpr int kNarrowTransparencyHeight = 57;
constexpr int kLineInitialHeight = 50;
// The buttons' row and the sample above it.
constexpr int kDialogButtonHeight = 25;
constexpr int kMargin = 10;
constexpr int kSampleBottom = 55;
constexpr int kSampleTopGap = 65;
// The tool list's frame.
constexpr int kToolListWidth = 140;
// What the text sample keeps free inside the sample.
constexpr float kFontSampleInset = 20.0f;
// The fonts the labels and the buttons are measured in.
constexpr float kLabelFontSize = 12.0f;
constexpr float kButtonFontSize = 22.0f;

// The width of text in a font of family, truncated to whole points; 0 when
// it cannot be measured.
int MeasuredLabelWidth(const QString& text, const QString& family, float size, int32_t style)
{
    KXBitmap surface(1, 1);
    KXGraphicsContext context(&surface);
    const KXFont font(ConvertFromNSStringToCAtlString(family), size, style);
    const CAtlString measured = ConvertFromNSStringToCAtlString(text);
    RectF bounds;
    if (FAILED(context.MeasureString(measured.GetString(), measured.GetLength(), &font, PointF(0.0f, 0.0f), &bounds)))
        return 0;
    return static_cast<int>(bounds.Width);
}

// The widest of the labels in the title-bar font.
int WidestLabel(std::initializer_list<QString> labels)
{
    const QString family = QFontDatabase::systemFont(QFontDatabase::TitleFont).family();
    int widest = 0;
    for (const QString& label : labels)
        widest = std::max(widest, MeasuredLabelWidth(label, family, kLabelFontSize, FontStyleRegular));
    return widest;
}

// Whether the object has the property; record keeps its invalid value when
// not.
bool AskFor(IAnnotation4Base* object, CAnnProp& record)
{
    record.SetInvalidValue();
    return object != nullptr && SUCCEEDED(object->GetProperty(&record));
}

// The object's font with the colour left out of its mask: the text colour
// is edited as the outline colour.
std::unique_ptr<CFontInfo> FontWithoutColour(IAnnotation4Base* object)
{
    CFontInfoProp font;
    if (!AskFor(object, font))
        return nullptr;
    auto copy = std::make_unique<CFontInfo>(font.m_value);
    copy->m_mask &= ~CFM_COLOR;
    return copy;
}

bool HasProperty(IAnnotation4Base* object, PROPERTYID id)
{
    switch (GetPropertyRecordClass(id)) {
    case eAnnPropClass::Color: {
        CColorProp record(id, CColorProp::kMixed);
        return AskFor(object, record);
    }
    case eAnnPropClass::Long: {
        CLongProp record(id, 0);
        return AskFor(object, record);
    }
    case eAnnPropClass::LineCap: {
        CLineCapProp record(id, CLineCapProp::InvalidValueFor(id));
        return AskFor(object, record);
    }
    case eAnnPropClass::DashStyle: {
        CDashStyleProp record(id, CDashStyleProp::InvalidValueFor(id));
        return AskFor(object, record);
    }
    case eAnnPropClass::FontInfo: {
        CFontInfoProp record;
        return AskFor(object, record);
    }
    default:
        return false;
    }
}

} // namespace

PropertyDialog::PropertyDialog(const QRect& content, QWidget* parent) : QDialog(parent)
{
    setGeometry(content.x(), content.y(), kCreatedWidth, kMinDialogHeight);
}

PropertyDialog::~PropertyDialog() = default;

// ------------------------------------------------------------------ set-up

void PropertyDialog::takeCommonInfo(PropertyDialogController* controller, const CAtlString& title,
                                    const tagPROPERTYDIALOG_STRINGS& strings)
{
    m_pController = controller;
    m_title = ConvertFromCAtlStringToNSString(title);
    setDialogStrings(strings);
    m_pTempFileManager = controller != nullptr ? controller->getTempFileManager() : nullptr;
}

void PropertyDialog::setDialogStrings(const tagPROPERTYDIALOG_STRINGS& strings)
{
    m_strings = strings;
}

void PropertyDialog::makePreviewOwned(CComPtr<IAnnotation4Base> preview)
{
    m_ownedPreview = std::move(preview);
    m_pPreviewAnnotation = m_ownedPreview;
}

void PropertyDialog::copyVariants(const CAnnotationArray& variants)
{
    m_pToolAnnotations = std::make_unique<CAnnotationArray>();
    for (UINT i = 0; i < variants.GetCount(); ++i) {
        CComPtr<IAnnotation4Base> copy = CAnnotationManipulator::CloneAnnotation(variants[i], m_pTempFileManager);
        if (copy)
            m_pToolAnnotations->Add(copy);
    }
}

void PropertyDialog::setDialogInfo(PropertyDialogController* controller, const CAtlString& title,
                                   const CAnnotationArray& objects, const tagPROPERTYDIALOG_STRINGS& strings)
{
    takeCommonInfo(controller, title, strings);
    m_type = kPageObjects;
    if (objects.GetCount() == 1) {
        makePreviewOwned(CAnnotationManipulator::CloneAnnotation(objects[0], m_pTempFileManager));
        return;
    }
    // Several objects (or none) are previewed as one group of copies.
    CComPtr<IAnnotation4Base> group = CreateAnnotationObject(ANNOTATION_GROUP, m_pTempFileManager);
    IAnnotation4List* members = nullptr;
    if (group && SUCCEEDED(group->QueryInterface(UUID_IAnnotation4List, reinterpret_cast<void**>(&members))) &&
        members != nullptr) {
        for (UINT i = 0; i < objects.GetCount(); ++i) {
            const CComPtr<IAnnotation4Base> copy =
                CAnnotationManipulator::CloneAnnotation(objects[i], m_pTempFileManager);
            if (copy)
                IgnoreResult(members->InsertAnnotation(copy, -1), "a copy the group refuses is left out");
        }
        members->Release();
    }
    makePreviewOwned(group);
}

void PropertyDialog::setDialogInfo(PropertyDialogController* controller, const CAtlString& title,
                                   const CAnnotationArray& variants, KXImage* penIcon, KXImage* hilighterIcon,
                                   const tagPROPERTYDIALOG_STRINGS& strings)
{
    takeCommonInfo(controller, title, strings);
    m_type = kToolVariants;
    m_hPenIcon = penIcon;
    m_hHilighterIcon = hilighterIcon;
    copyVariants(variants);
    m_pPreviewAnnotation = m_pToolAnnotations->GetCount() > 0 ? m_pToolAnnotations->GetAt(0).p() : nullptr;
    if (m_pController != nullptr)
        m_pController->setAnnotationArray(m_pToolAnnotations.get());
}

void PropertyDialog::setDialogInfo(PropertyDialogController* controller, const CAtlString& title,
                                   const CAnnotationArray& variants, const CAnnotationArray& display,
                                   const tagPROPERTYDIALOG_STRINGS& strings)
{
    takeCommonInfo(controller, title, strings);
    m_type = kToolVariants;
    copyVariants(variants);
    if (display.GetCount() > 0)
        makePreviewOwned(CAnnotationManipulator::CloneAnnotation(display[0], m_pTempFileManager));
}

void PropertyDialog::setCallerAppType(int callerType)
{
    m_callerType = callerType;
    if (m_colorPropertyPanel != nullptr)
        m_colorPropertyPanel->setCallerAppType(callerType);
    if (callerType == kSheet && m_toolpickerView != nullptr)
        m_toolpickerView->setNoSelection();
}

// ---------------------------------------------------------------- building

void PropertyDialog::createPropertyDialog(const CAtlArray<KXImage*>* images)
{
    setWindowTitle(m_title);
    // No zoom button and no resize grip: the size is fixed below.
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    setSizeGripEnabled(false);

    const int stack = addPropertyPanels(images);
    int dy = 0;
    if (stack > m_nMinDialogHeight)
        resize(m_nMinDialogWidth, stack);
    else
        dy = m_nMinDialogHeight - stack;
    const int height = std::max(stack, m_nMinDialogHeight);
    const int width = this->width();
    setFixedSize(width, height);
    if (dy > 0)
        repositionPanels(dy);
    placePanels(height);

    addButtons(width, height);

    m_sampleRect = QRect(m_iXOffset, kSampleBottom, width - m_iXOffset - kMargin, height - kSampleTopGap);
    m_sampleView =
        new SampleView(ControlDrawing::FrameFromBottomLeft(m_sampleRect.x(), m_sampleRect.y(), m_sampleRect.width(),
                                                           m_sampleRect.height(), height),
                       this);
    m_sampleView->setPreviewAnnotation(m_pPreviewAnnotation, m_type, this);

    if (m_type == kToolVariants) {
        addToolList(height);
        if (HasProperty(m_pPreviewAnnotation, PROP_FONT))
            IgnoreResult(CTextHelper::SetTextToFont(m_pPreviewAnnotation,
                                                    static_cast<float>(m_sampleRect.width()) - kFontSampleInset,
                                                    static_cast<float>(m_sampleRect.height()) - kFontSampleInset),
                         "a text that cannot be laid out keeps its old text");
    }
}

void PropertyDialog::addButtons(int width, int height)
{
    const QString family = QApplication::font().family();
    const int bw = std::max(MeasuredLabelWidth(getCancelString(), family, kButtonFontSize, FontStyleBold),
                            MeasuredLabelWidth(getOKString(), family, kButtonFontSize, FontStyleBold));

    m_OKButton = new QPushButton(getOKString(), this);
    m_OKButton->setGeometry(
        ControlDrawing::FrameFromBottomLeft(width - kMargin - bw, kMargin, bw, kDialogButtonHeight, height));
    m_OKButton->setDefault(true);
    m_OKButton->setAutoDefault(true);
    connect(m_OKButton, &QPushButton::clicked, this, &PropertyDialog::onOK);

    m_CancelButton = new QPushButton(getCancelString(), this);
    m_CancelButton->setGeometry(
        ControlDrawing::FrameFromBottomLeft(width - 2 * kMargin - 2 * bw, kMargin, bw, kDialogButtonHeight, height));
    m_CancelButton->setAutoDefault(false);
    // Escape reaches reject(), which cancels as the button does.
    connect(m_CancelButton, &QPushButton::clicked, this, &PropertyDialog::onCancel);

    // Qt has no round help bezel: a small button marked "?".
    m_HelpButton = new QPushButton(QStringLiteral("?"), this);
    m_HelpButton->setGeometry(
        ControlDrawing::FrameFromBottomLeft(kMargin, kMargin, kDialogButtonHeight, kDialogButtonHeight, height));
    m_HelpButton->setAutoDefault(false);
    connect(m_HelpButton, &QPushButton::clicked, this, &PropertyDialog::onHelp);
}

void PropertyDialog::addToolList(int height)
{
    m_toolScroller = new QScrollArea(this);
    m_toolScroller->setGeometry(
        ControlDrawing::FrameFromBottomLeft(kMargin, kStackBottom, kToolListWidth, height - kStackBottom, height));
    m_toolScroller->setFrameShape(QFrame::StyledPanel);
    m_toolScroller->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_toolScroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    const QSize inside = m_toolScroller->maximumViewportSize();
    m_toolpickerView = new ToolPickerView(QRect(QPoint(0, 0), inside));
    m_toolpickerView->createToolPickerForWindow(this, m_iCurrentTool, m_hPenIcon, m_hHilighterIcon);
    m_toolScroller->setWidget(m_toolpickerView);
}

int PropertyDialog::addPropertyPanels(const CAtlArray<KXImage*>* images)
{
    IAnnotation4Base* preview = m_pPreviewAnnotation;
    CColorProp fill(PROP_FILL_COLOR, CColorProp::kMixed);
    CColorProp outline(PROP_COLOR, CColorProp::kMixed);
    const bool hasFill = AskFor(preview, fill);
    const bool hasOutline = AskFor(preview, outline);
    m_bWidePanel = hasFill && hasOutline;

    const bool hasFont = HasProperty(preview, PROP_FONT);
    int textWidth = 0;
    if (hasFont)
        textWidth =
            std::max(3 * WidestLabel({getUnderlineNameString(), getBoldNameString(), getItalicNameString()}) + 130,
                     2 * WidestLabel({getFontNameString(), getFontSizeString()}) + 90);
    int lineWidth = 0;
    if (HasProperty(preview, PROP_START_CAP) && HasProperty(preview, PROP_END_CAP) &&
        HasProperty(preview, PROP_DASH_STYLE))
        lineWidth = 3 * WidestLabel({getLineendStartString(), getLineStyleString(), getLineendEndString()}) + 100;
    m_iPropertyColumnWidth = std::max({m_bWidePanel ? kWideColumn : kNarrowColumn, textWidth, lineWidth});

    int x = kObjectColumnX;
    m_iXOffset = m_iPropertyColumnWidth + kObjectSampleGap;
    if (m_type == kToolVariants) {
        x = kToolColumnX;
        m_iXOffset = m_iPropertyColumnWidth + kToolSampleGap;
    }
    const int columnWidth = m_iPropertyColumnWidth;
    int y = kStackBottom;
    const auto stack = [&](QWidget* panel, int height, PanelPlace& place) {
        place = {panel, y};
        y += height + kPanelGap;
    };

    if (hasFont) {
        m_edits.m_font = FontWithoutColour(preview);
        auto* panel = new TextPropertyPanel(QRect(x, 0, columnWidth, kTextInitialHeight), this);
        m_textPropertyPanel = panel;
        stack(panel, panel->createTextPropertyPanel(m_edits.m_font.get(), this), m_textPlace);
    }
    int initialHeight = kLineInitialHeight;
    CLongProp transparency(PROP_ALPHA, 0);
    if (AskFor(preview, transparency)) {
        initialHeight = m_bWidePanel ? kWideTransparencyHeight : kNarrowTransparencyHeight;
        auto* panel = new TransparencyPanel(QRect(x, 0, columnWidth, initialHeight), this);
        m_transparencyPanel = panel;
        stack(panel, panel->createTransparencyPanel(m_bWidePanel, static_cast<int>(transparency.m_value), this, images),
              m_transparencyPlace);
    }
    tagLINEPROPERTY line;
    if (buildLineProperty(preview, line)) {
        auto* panel = new LinePropertyPanel(QRect(x, 0, columnWidth, initialHeight), this);
        m_linePropertyPanel = panel;
        stack(panel, panel->createLinePropertyPanel(m_bWidePanel, &line, this), m_linePlace);
    }
    if (hasOutline || hasFill) {
        auto* panel = new ColorPropertyPanel(QRect(x, 0, columnWidth, initialHeight), this);
        m_colorPropertyPanel = panel;
        stack(panel, panel->createColorPropertyPanel(m_bWidePanel, outline, fill, this), m_colorPlace);
    }
    return y;
}

bool PropertyDialog::buildLineProperty(IAnnotation4Base* object, tagLINEPROPERTY& record)
{
    CLongProp width(PROP_LINE_WIDTH, 0);
    if (!AskFor(object, width))
        return false;
    record = tagLINEPROPERTY{};
    record.bLineCapType = FALSE;
    record.bLineStyle = FALSE;
    record.bLineWidth = TRUE;
    record.linewidth = static_cast<int32_t>(width.m_value);
    CLineCapProp start(PROP_START_CAP, CLineCapProp::InvalidValueFor(PROP_START_CAP));
    CLineCapProp end(PROP_END_CAP, CLineCapProp::InvalidValueFor(PROP_END_CAP));
    // Both caps or neither: an object with one end only has no line ends.
    if (AskFor(object, start) && AskFor(object, end)) {
        record.bLineCapType = TRUE;
        record.linecapStart = static_cast<int32_t>(start.m_value);
        record.linecapEnd = static_cast<int32_t>(end.m_value);
    }
    CDashStyleProp style(PROP_DASH_STYLE, CDashStyleProp::InvalidValueFor(PROP_DASH_STYLE));
    if (AskFor(object, style)) {
        record.bLineStyle = TRUE;
        record.dashstyle = static_cast<int32_t>(style.m_value);
    }
    return true;
}

void PropertyDialog::repositionPanels(int dy)
{
    for (PanelPlace* place : {&m_colorPlace, &m_linePlace, &m_transparencyPlace, &m_textPlace}) {
        if (place->panel != nullptr)
            place->y += dy;
    }
}

void PropertyDialog::placePanels(int contentHeight)
{
    for (const PanelPlace* place : {&m_colorPlace, &m_linePlace, &m_transparencyPlace, &m_textPlace}) {
        if (place->panel == nullptr)
            continue;
        const QRect frame = place->panel->geometry();
        place->panel->setGeometry(
            ControlDrawing::FrameFromBottomLeft(frame.x(), place->y, frame.width(), frame.height(), contentHeight));
    }
}

// ----------------------------------------------------------------- editing

void PropertyDialog::putOnPreview(const CAnnProp& record)
{
    if (m_pPreviewAnnotation != nullptr)
        IgnoreResult(m_pPreviewAnnotation->PutProperty(record), "the preview shows what it can take");
}

void PropertyDialog::redrawAfterEdit()
{
    if (m_sampleView != nullptr)
        m_sampleView->update();
    if (m_type == kToolVariants && m_callerType != kSheet && m_toolpickerView != nullptr)
        m_toolpickerView->update();
}

// Every edit but the font's: remember it, show it on the preview, redraw.
template <class T>
void PropertyDialog::keepEdit(std::optional<T>& kept, T value, const CAnnProp& record)
{
    kept = value;
    putOnPreview(record);
    redrawAfterEdit();
}

void PropertyDialog::changeOutlineColor(COLORREF colour)
{
    // A text's colour lives in its font too: the font record carries it.
    if (m_edits.m_font != nullptr && HasProperty(m_pPreviewAnnotation, PROP_FONT)) {
        m_edits.m_bFontChanged = true;
        m_edits.m_font->m_colour = colour;
    }
    keepEdit(m_edits.m_outlineColour, colour, CColorProp(PROP_COLOR, colour));
}

void PropertyDialog::changeFillColor(COLORREF colour)
{
    keepEdit(m_edits.m_fillColour, colour, CColorProp(PROP_FILL_COLOR, colour));
}

void PropertyDialog::changeTransparency(int transparency)
{
    keepEdit(m_edits.m_transparency, transparency, CLongProp(PROP_ALPHA, transparency));
}

void PropertyDialog::changeLineThickness(int width)
{
    keepEdit(m_edits.m_lineWidth, width, CLongProp(PROP_LINE_WIDTH, width));
}

void PropertyDialog::changeLineStart(int cap)
{
    keepEdit(m_edits.m_lineStart, cap, CLineCapProp(PROP_START_CAP, static_cast<eKXLineCap>(cap)));
}

void PropertyDialog::changeLineStyle(int style)
{
    keepEdit(m_edits.m_lineStyle, style,
             CDashStyleProp(PROP_DASH_STYLE, static_cast<eKXDashStyle>(style)));
}

void PropertyDialog::changeLineEnd(int cap)
{
    keepEdit(m_edits.m_lineEnd, cap, CLineCapProp(PROP_END_CAP, static_cast<eKXLineCap>(cap)));
}

void PropertyDialog::changeFont()
{
    if (m_edits.m_font == nullptr)
        return;
    m_edits.m_bFontChanged = true;
    putOnPreview(CFontInfoProp(m_edits.m_font.get()));
    if (m_type == kToolVariants) {
        if (m_toolpickerView != nullptr)
            m_toolpickerView->update();
        showFontInPreview(m_edits.m_font.get());
    }
    if (m_sampleView != nullptr)
        m_sampleView->update();
}

void PropertyDialog::showFontInPreview(const CFontInfo* font)
{
    if (font == nullptr || m_pPreviewAnnotation == nullptr)
        return;
    IgnoreResult(CTextHelper::SetTextToFont(m_pPreviewAnnotation, *font,
                                            static_cast<float>(m_sampleRect.width()) - kFontSampleInset,
                                            static_cast<float>(m_sampleRect.height()) - kFontSampleInset),
                 "a text that cannot be laid out keeps its old text");
}

void PropertyDialog::changeTool(int index)
{
    if (m_pToolAnnotations == nullptr || index < 0 || static_cast<UINT>(index) >= m_pToolAnnotations->GetCount())
        return;
    m_iCurrentTool = index;
    if (m_type == kToolVariants && m_callerType == kSheet) {
        // The sheet edits one object: the edits made so far go over to the
        // copy of the variant picked.
        IAnnotation4Base* old = m_pPreviewAnnotation;
        CComPtr<IAnnotation4Base> edited = CAnnotationManipulator::CloneAnnotation(old, m_pTempFileManager);
        makePreviewOwned(CAnnotationManipulator::CloneAnnotation(m_pToolAnnotations->GetAt(static_cast<UINT>(index)),
                                                                 m_pTempFileManager));
        CColorProp fill(PROP_FILL_COLOR, CColorProp::kMixed);
        CColorProp outline(PROP_COLOR, CColorProp::kMixed);
        CLongProp transparency(PROP_ALPHA, 0);
        CLongProp width(PROP_LINE_WIDTH, 0);
        for (CAnnProp* record : std::initializer_list<CAnnProp*>{&fill, &outline, &transparency}) {
            if (AskFor(edited, *record))
                putOnPreview(*record);
        }
        if (AskFor(edited, width)) {
            putOnPreview(width);
            CLineCapProp start(PROP_START_CAP, CLineCapProp::InvalidValueFor(PROP_START_CAP));
            CLineCapProp end(PROP_END_CAP, CLineCapProp::InvalidValueFor(PROP_END_CAP));
            if (AskFor(edited, start) && AskFor(edited, end)) {
                putOnPreview(start);
                putOnPreview(end);
            }
            CDashStyleProp style(PROP_DASH_STYLE, CDashStyleProp::InvalidValueFor(PROP_DASH_STYLE));
            if (AskFor(edited, style))
                putOnPreview(style);
        }
    } else {
        m_pPreviewAnnotation = m_pToolAnnotations->GetAt(static_cast<UINT>(index));
        resetPropertyPanels();
        if (HasProperty(m_pPreviewAnnotation, PROP_FONT))
            showFontInPreview(m_edits.m_font.get());
    }
    if (m_sampleView != nullptr) {
        m_sampleView->setPreviewAnnotation(m_pPreviewAnnotation, m_type, this);
        m_sampleView->update();
    }
}

void PropertyDialog::resetPropertyPanels()
{
    IAnnotation4Base* variant = m_pToolAnnotations != nullptr && m_iCurrentTool >= 0 &&
                                        static_cast<UINT>(m_iCurrentTool) < m_pToolAnnotations->GetCount()
                                    ? m_pToolAnnotations->GetAt(static_cast<UINT>(m_iCurrentTool)).p()
                                    : nullptr;
    if (variant == nullptr)
        return;
    if (m_colorPropertyPanel != nullptr) {
        CColorProp fill(PROP_FILL_COLOR, CColorProp::kMixed);
        if (AskFor(variant, fill))
            m_colorPropertyPanel->resetCurFillColor(fill);
        CColorProp outline(PROP_COLOR, CColorProp::kMixed);
        if (AskFor(variant, outline))
            m_colorPropertyPanel->resetCurOutlineColor(outline);
    }
    tagLINEPROPERTY line;
    if (m_linePropertyPanel != nullptr && buildLineProperty(variant, line))
        m_linePropertyPanel->resetLineProperties(&line);
    if (m_transparencyPanel != nullptr) {
        // A highlighter's transparency is its own: the panel goes while it
        // is shown and comes back with the next variant.
        if (variant->GetAnnotationType() == ANNOTATION_HILIGHTER) {
            m_transparencyPanel->hide();
        } else {
            m_transparencyPanel->show();
            CLongProp transparency(PROP_ALPHA, 0);
            if (AskFor(variant, transparency))
                m_transparencyPanel->resetTransparency(static_cast<int>(transparency.m_value));
        }
    }
    if (m_textPropertyPanel != nullptr && m_edits.m_font != nullptr) {
        // The panel keeps writing into the same description.
        std::unique_ptr<CFontInfo> font = FontWithoutColour(variant);
        if (font != nullptr) {
            *m_edits.m_font = *font;
            m_textPropertyPanel->resetTextProperties(m_edits.m_font.get());
        }
    }
}

// ----------------------------------------------------------------- buttons

void PropertyDialog::onOK()
{
    if (m_pController != nullptr) {
        if (m_callerType == kSheet) {
            CAnnotationArray alone;
            if (m_pPreviewAnnotation != nullptr)
                alone.Add(CComPtr<IAnnotation4Base>(m_pPreviewAnnotation));
            m_pController->setAnnotationArray(&alone);
        } else {
            m_pController->setNewProperties(m_edits);
            if (m_type == kToolVariants) {
                m_pController->setCurrentToolIndex(m_iCurrentTool);
                m_pController->setAnnotationArray(m_pToolAnnotations.get());
            }
        }
    }
    accept();
}

void PropertyDialog::onCancel()
{
    reject();
}

void PropertyDialog::onHelp()
{
    if (m_pController != nullptr)
        m_pController->showHelpFromPropertyDialog();
}

// ----------------------------------------------------------------- getters

QString PropertyDialog::getOutlineString() const
{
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
    return m_pController != nullptr ? m_pController->getApplication() : nullptr;
}

ITempFileManager* PropertyDialog::getTempFileManager() const
{
    return m_pTempFileManager;
}

CAnnotationArray* PropertyDialog::getToolAnnotations() const
{
    return m_pToolAnnotations.get();
}
