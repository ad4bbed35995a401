/*
 * Builds and places the properties window's panels. build asks the previewed object for each
 * property, makes a panel for each one it has and pushes the panel's height into the layout;
 * placeIn then, once the window's height is chosen, moves each panel to the place the layout gives
 * for its index. build must come before placeIn, which reads the heights build pushed. reset only
 * reloads values into panels already made, so a variant with a property the first object lacked
 * gets no panel for it.
 */
#include "dialogs/PropertyPanelColumn.h"

#include "annotations/AnnProp.h"
#include "annotations/AnnotationTypes.h"
#include "dialogs/ColorPropertyPanel.h"
#include "controls/ControlDrawing.h"
#include "dialogs/LabelWidths.h"
#include "dialogs/LinePropertyPanel.h"
#include "dialogs/PropertyDialogWindow.h"
#include "dialogs/PropertyPreview.h"
#include "dialogs/TextPropertyPanel.h"
#include "dialogs/TransparencyPanel.h"
#include "drawing/TextProperties.h"

namespace {

// The panels' heights before they are built.
constexpr int kTextInitialHeight = 50;
// The transparency panel's starting height in a wide and in a narrow column; the line and colour
// panels made after it start at the same height.
constexpr int kWideTransparencyHeight = 65;
constexpr int kNarrowTransparencyHeight = 57;
constexpr int kLineInitialHeight = 50;

} // namespace

CPropertyPanelColumn::CPropertyPanelColumn(QWidget* parent, IPropertyDialog* window)
    : m_parent(parent), m_window(window)
{
}

int CPropertyPanelColumn::textLabelsWidth() const
{
    // Example: with the widest of Underline, Bold and Italic at 40 and the wider font label at 60,
    // the first term is 3*40+130=250 and the second 2*60+90=210, so 250 is returned.
    return std::max(3 * WidestTitleLabel({m_window->getUnderlineNameString(), m_window->getBoldNameString(),
                                          m_window->getItalicNameString()}) +
                        130,
                    2 * WidestTitleLabel({m_window->getFontNameString(), m_window->getFontSizeString()}) + 90);
}

int CPropertyPanelColumn::lineLabelsWidth() const
{
    // Three line labels side by side plus 100 of room: with the widest at 50 this gives
    // 3*50+100=250.
    return 3 * WidestTitleLabel({m_window->getLineendStartString(), m_window->getLineStyleString(),
                                 m_window->getLineendEndString()}) +
           100;
}

void CPropertyPanelColumn::stack(QWidget* panel, int height)
{
    // The layout and m_stacked grow together, so index i names the same panel in both, which
    // placeIn relies on.
    m_layout.Push(height);
    m_stacked.push_back(panel);
}

int CPropertyPanelColumn::build(IAnnotation4Base* object, bool besideToolList, std::unique_ptr<CFontInfo>& font,
                                const CAtlArray<KXImage*>* images)
{
    CColorProp fill(PROP_FILL_COLOR, CColorProp::kMixed);
    CColorProp outline(PROP_COLOR, CColorProp::kMixed);
    const bool hasFill = CPropertyPreview::AskFor(object, fill);
    const bool hasOutline = CPropertyPreview::AskFor(object, outline);
    // A column is wide only when the object has both a fill and an outline colour; the
    // transparency, line and colour panels are all built with this flag.
    m_bWide = hasFill && hasOutline;

    const bool hasFont = CPropertyPreview::HasProperty(object, PROP_FONT);
    const bool hasLineEnds = CPropertyPreview::HasProperty(object, PROP_START_CAP) &&
                             CPropertyPreview::HasProperty(object, PROP_END_CAP) &&
                             CPropertyPreview::HasProperty(object, PROP_DASH_STYLE);
    // A label width of 0 is passed for a panel that will not be made, so only labels that are
    // shown widen the column.
    m_layout.SetColumn(m_bWide, besideToolList, hasFont ? textLabelsWidth() : 0,
                       hasLineEnds ? lineLabelsWidth() : 0);
    const int x = m_layout.ColumnX();
    const int width = m_layout.ColumnWidth();

    if (hasFont) {
        // font is replaced with the object's font minus its colour bit, and the text panel is
        // built on this copy.
        font = CPropertyPreview::FontWithoutColour(object);
        m_textPanel = new TextPropertyPanel(QRect(x, 0, width, kTextInitialHeight), m_parent);
        // What is stacked is the height createTextPropertyPanel returns, not the starting height.
        stack(m_textPanel, m_textPanel->createTextPropertyPanel(font.get(), m_window));
    }
    int initialHeight = kLineInitialHeight;
    CLongProp transparency(PROP_ALPHA, 0);
    // Without a transparency the line and colour panels start at kLineInitialHeight.
    if (CPropertyPreview::AskFor(object, transparency)) {
        initialHeight = m_bWide ? kWideTransparencyHeight : kNarrowTransparencyHeight;
        m_transparencyPanel = new TransparencyPanel(QRect(x, 0, width, initialHeight), m_parent);
        stack(m_transparencyPanel, m_transparencyPanel->createTransparencyPanel(
                                       m_bWide, static_cast<int>(transparency.m_value), m_window, images));
    }
    tagLINEPROPERTY line;
    // The line panel is made only for an object with a line width; its caps and dash style may
    // still be missing, which the record's flags tell the panel.
    if (buildLineProperty(object, line)) {
        m_linePanel = new LinePropertyPanel(QRect(x, 0, width, initialHeight), m_parent);
        stack(m_linePanel, m_linePanel->createLinePropertyPanel(m_bWide, &line, m_window));
    }
    // One colour panel serves both colours and is made when either one is present; a missing
    // colour is passed as the record AskFor left behind.
    if (hasOutline || hasFill) {
        m_colorPanel = new ColorPropertyPanel(QRect(x, 0, width, initialHeight), m_parent);
        stack(m_colorPanel, m_colorPanel->createColorPropertyPanel(m_bWide, outline, fill, m_window));
    }
    return m_layout.StackHeight();
}

bool CPropertyPanelColumn::buildLineProperty(IAnnotation4Base* object, tagLINEPROPERTY& record)
{
    CLongProp width(PROP_LINE_WIDTH, 0);
    if (!CPropertyPreview::AskFor(object, width))
        return false;
    // The record is cleared first, so no earlier values show through the fields left unset.
    record = tagLINEPROPERTY{};
    record.bLineCapType = FALSE;
    record.bLineStyle = FALSE;
    record.bLineWidth = TRUE;
    record.linewidth = static_cast<int32_t>(width.m_value);
    CLineCapProp start(PROP_START_CAP, CLineCapProp::InvalidValueFor(PROP_START_CAP));
    CLineCapProp end(PROP_END_CAP, CLineCapProp::InvalidValueFor(PROP_END_CAP));
    // Both caps or neither: an object with one end only has no line ends.
    if (CPropertyPreview::AskFor(object, start) && CPropertyPreview::AskFor(object, end)) {
        record.bLineCapType = TRUE;
        record.linecapStart = static_cast<int32_t>(start.m_value);
        record.linecapEnd = static_cast<int32_t>(end.m_value);
    }
    // The dash style is asked for apart from the caps, so an object can have a style with no line
    // ends.
    CDashStyleProp style(PROP_DASH_STYLE, CDashStyleProp::InvalidValueFor(PROP_DASH_STYLE));
    if (CPropertyPreview::AskFor(object, style)) {
        record.bLineStyle = TRUE;
        record.dashstyle = static_cast<int32_t>(style.m_value);
    }
    return true;
}

int CPropertyPanelColumn::placeIn(int minHeight)
{
    // FitTo gives the window height, at least minHeight; each panel keeps its x, width and height
    // and takes its bottom from the layout entry at its own index.
    const int height = m_layout.FitTo(minHeight);
    for (size_t i = 0; i < m_stacked.size(); ++i) {
        QWidget* panel = m_stacked[i];
        const QRect frame = panel->geometry();
        // Layout bottoms count up from the window's foot; FrameFromBottomLeft turns each into a Qt
        // frame inside a window of that height.
        panel->setGeometry(ControlDrawing::FrameFromBottomLeft(frame.x(), m_layout.Bottom(static_cast<int>(i)),
                                                               frame.width(), frame.height(), height));
    }
    return height;
}

void CPropertyPanelColumn::reset(IAnnotation4Base* variant, CFontInfo* font)
{
    // A null variant, as for an index outside the variants, leaves every panel as it was.
    if (variant == nullptr)
        return;
    if (m_colorPanel != nullptr) {
        CColorProp fill(PROP_FILL_COLOR, CColorProp::kMixed);
        if (CPropertyPreview::AskFor(variant, fill))
            m_colorPanel->resetCurFillColor(fill);
        CColorProp outline(PROP_COLOR, CColorProp::kMixed);
        if (CPropertyPreview::AskFor(variant, outline))
            m_colorPanel->resetCurOutlineColor(outline);
    }
    tagLINEPROPERTY line;
    // A variant without a line width leaves the line panel showing its earlier values.
    if (m_linePanel != nullptr && buildLineProperty(variant, line))
        m_linePanel->resetLineProperties(&line);
    if (m_transparencyPanel != nullptr) {
        // A highlighter's transparency is its own: the panel goes while it
        // is shown and comes back with the next variant.
        if (variant->GetAnnotationType() == ANNOTATION_HILIGHTER) {
            m_transparencyPanel->hide();
        } else {
            m_transparencyPanel->show();
            CLongProp transparency(PROP_ALPHA, 0);
            if (CPropertyPreview::AskFor(variant, transparency))
                m_transparencyPanel->resetTransparency(static_cast<int>(transparency.m_value));
        }
    }
    // The loaded font is copied into the object font points to instead of swapping pointers, so
    // whatever already holds that pointer sees the variant's font; a variant without a font leaves
    // it unchanged.
    if (m_textPanel != nullptr && font != nullptr) {
        std::unique_ptr<CFontInfo> loaded = CPropertyPreview::FontWithoutColour(variant);
        if (loaded != nullptr) {
            *font = *loaded;
            m_textPanel->resetTextProperties(font);
        }
    }
}

void CPropertyPanelColumn::setCallerAppType(int callerType)
{
    // Only the colour panel takes the caller's kind; without one the call does nothing.
    if (m_colorPanel != nullptr)
        m_colorPanel->setCallerAppType(callerType);
}
