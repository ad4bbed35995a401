/*
 * Carries out the formatting commands of a page view through private helpers: ReadProperty and
 * PutProperty address the selected objects when the page has a selection and the current tool
 * otherwise, and CheckProperty reads the same way but refuses a selection locked in place. Colour
 * and line commands read the current values into records and open one pop-up through the view's
 * panel services; the pop-up's callback applies the user's choice. The open pop-up is held in
 * m_pCustomPopup, and any older one is closed before a new one opens. Transparency uses a menu
 * built anew for each showing, and the update methods set toolbar items from the page's command
 * enabler.
 */
#include "pageview/ViewFormatting.h"

#include "pageview/ColorPanel.h"
#include "pageview/LineStylePanel.h"
#include "pageview/ViewCommands.h"
#include "pageview/ViewPages.h"
#include "pageview/WhiteboardView.h"

#include "annotations/AnnProp.h"
#include "foundation/Check.h"
#include "foundation/OrvelResourceManager.h"
#include "pageengine/CommandEnabler.h"
#include "pageengine/IToolManager.h"
#include "pageengine/PageActions.h"
#include "pageview/ViewActions.h"
#include "shell/Localization.h"

#include <QAction>
#include <QIcon>
#include <QMenu>

#include <array>
#include <string>

namespace {

// Start values of the reads, so that a read nobody answered shows.
constexpr COLORREF kUnreadColor = static_cast<COLORREF>(-2);
constexpr auto kUnreadCap = static_cast<eKXLineCap>(0xFF);
constexpr auto kUnreadDash = static_cast<eKXDashStyle>(5);
// The font description's valid-members bits of the three styles.
constexpr UINT kBoldMask = 0x1;
constexpr UINT kItalicMask = 0x2;
constexpr UINT kUnderlineMask = 0x4;
// The opacity of each transparency step, in menu order.
constexpr std::array<LONG, 6> kTransparencySteps = {255, 214, 170, 130, 89, 51};

// The picture of transparency step index (0 to 5), from the installation.
QIcon TransparencyStepPicture(int index)
{
    IOrvelResourceManager* resources = CResourceManagerFactory::GetResourceManager();
    if (resources == nullptr)
        return QIcon();
    // Index 0 gives Transparency_Fade1_32X32.png and index 5 gives Transparency_Fade6_32X32.png,
    // in the same order as kTransparencySteps.
    const std::string file = "Transparency_Fade" + std::to_string(index + 1) + "_32X32.png";
    const CAtlString path = resources->GetTranslatedResourcePath(file.c_str(), "png");
    // A resource the installation lacks comes back as its bare name.
    if (path.IsEmpty() || path[0] != u'/')
        return QIcon();
    return QIcon(QString::fromUtf16(path.GetString(), path.GetLength()));
}

} // namespace

// ----------------------------------------------------------------- pop-ups

void CViewFormatting::removePopupWindow()
{
    if (!m_pCustomPopup)
        return;
    // Freed after close, which hides it at once; a pop-up whose choice is
    // being delivered is never the one closed here (choices close nothing).
    std::unique_ptr<QWidget> popup = std::move(m_pCustomPopup);
    popup->close();
}

QPoint CViewFormatting::MouseLocation() const
{
    // An injected source wins; without one the pop-ups open at Qt's global cursor position.
    return m_mouseLocation ? m_mouseLocation() : QCursor::pos();
}

// ----------------------------------------------------------------- reading and applying

HRESULT CViewFormatting::ReadProperty(CAnnProp* property)
{
    // With no selection the current tool answers, so a read shows what the next drawn object will
    // get; without a tool manager the read fails with E_UNEXPECTED and the record keeps its start
    // value.
    if (m_view.actions().pageActions().HasSelection())
        return m_view.currentPage()->SelectionCommands().GetSelectedItemsProperty(property);
    if (m_view.services().tools == nullptr)
        return E_UNEXPECTED;
    return m_view.services().tools->GetCurrentToolProperty(property);
}

void CViewFormatting::PutProperty(const CAnnProp& property)
{
    if (m_view.actions().pageActions().HasSelection()) {
        IgnoreResult(m_view.currentPage()->SelectionCommands().PutSelectedItemsProperty(property),
                     "objects without the property keep their look");
        return;
    }
    // With no tool manager the change is dropped; the tool takes it for its active input stream.
    if (IToolManager* tools = m_view.services().tools)
        tools->PutCurrentToolProperty(tools->GetActiveInputStream(), property);
}

HRESULT CViewFormatting::CheckProperty(CAnnProp* property)
{
    if (m_view.actions().pageActions().HasSelection()) {
        CLongProp lock(PROP_LOCK_FLAGS, 0);
        IgnoreResult(m_view.currentPage()->SelectionCommands().GetSelectedItemsProperty(&lock),
                     "a selection without lock flags reads as unlocked");
        // Locked in place is 30.
        if (lock.m_value > 29)
            return E_NOTIMPL;
        return m_view.currentPage()->SelectionCommands().GetSelectedItemsProperty(property);
    }
    if (m_view.services().tools == nullptr)
        return E_UNEXPECTED;
    return m_view.services().tools->GetCurrentToolProperty(property);
}

// ----------------------------------------------------------------- colours

void CViewFormatting::DoToolbarFormatCurrentColor()
{
    removePopupWindow();
    if (m_view.services().colorPanel == nullptr)
        return;
    CColorProp line(PROP_COLOR, kUnreadColor);
    CColorProp fill(PROP_FILL_COLOR, kUnreadColor);
    const HRESULT lineRead = ReadProperty(&line);
    const HRESULT fillRead = ReadProperty(&fill);
    const bool offerLine = lineRead != E_NOTIMPL && line.m_value != kColorNoFill;
    const bool offerFill = fillRead != E_NOTIMPL;
    tagCOLORPOPUP_COLORS colours;
    // Both offered or neither gives the two-colour pop-up. For example, an outline that reads as
    // kColorNoFill but has a readable fill gets FillOnly, and an object that cannot take a fill
    // (E_NOTIMPL) gets LineOnly.
    if (offerLine == offerFill)
        colours = tagCOLORPOPUP_COLORS::LineAndFill(line.m_value, fill.m_value, true);
    else if (offerFill)
        colours = tagCOLORPOPUP_COLORS::FillOnly(fill.m_value, true);
    else
        colours = tagCOLORPOPUP_COLORS::LineOnly(line.m_value);
    // The callback captures this, so choices reach OnColorSelection while this object holds the
    // pop-up.
    m_pCustomPopup = m_view.services().colorPanel->OpenColorPopup(
        colours, m_view.window(), MouseLocation(), [this](const CColorChoice& choice) { OnColorSelection(choice); });
}

void CViewFormatting::OnColorSelection(const CColorChoice& choice)
{
    // A choice carries exactly one of the two colours; the fill wins.
    if (const std::optional<int32_t> fill = choice.fillColor()) {
        PutProperty(CColorProp(PROP_FILL_COLOR, static_cast<COLORREF>(*fill)));
    } else {
        const std::optional<int32_t> line = choice.lineColor();
        VANTRICA_CHECK(line.has_value());
        PutProperty(CColorProp(PROP_COLOR, static_cast<COLORREF>(*line)));
    }
    // Redraws the view and refreshes the toolbar so that its items reflect the applied colour.
    m_view.setNeedsDisplay();
    if (m_view.documentWindow() != nullptr)
        m_view.documentWindow()->UpdateToolbar();
}

void CViewFormatting::DoSetBackgroundColor()
{
    if (m_view.currentPage() == nullptr || m_view.services().colorPanel == nullptr)
        return;
    DWORD colour = 0;
    // A failed read leaves colour at 0, which the fill-only pop-up then shows.
    m_view.currentPage()->GetBackgroundColor(colour);
    removePopupWindow();
    m_pCustomPopup = m_view.services().colorPanel->OpenColorPopup(
        tagCOLORPOPUP_COLORS::FillOnly(colour, false), m_view.window(), MouseLocation(),
        [this](const CColorChoice& choice) { OnBackgroundColorSelection(choice); });
}

void CViewFormatting::OnBackgroundColorSelection(const CColorChoice& choice)
{
    const std::optional<int32_t> fill = choice.fillColor();
    // A choice with no fill colour is ignored here, as is a choice that arrives when the view has
    // no current page.
    if (fill && m_view.currentPage() != nullptr)
        IgnoreResult(m_view.currentPage()->SetBackgroundColor(static_cast<DWORD>(*fill)),
                     "the page keeps its colour when it cannot take the new one");
}

// ----------------------------------------------------------------- font styles

void CViewFormatting::ToggleFontStyle(UINT mask)
{
    CFontInfoProp font;
    // Only E_NOTIMPL, a selection locked in place, stops here; other failures go on and toggle the
    // record's default values.
    if (CheckProperty(&font) == E_NOTIMPL)
        return;
    // Any mask other than bold or italic picks underline. m_mask then marks only this one style as
    // valid; for example, bold read as true is sent as false with mask 1.
    bool* flag = mask == kBoldMask ? &font.m_value.m_bold
                                   : (mask == kItalicMask ? &font.m_value.m_italic : &font.m_value.m_underline);
    font.m_value.m_mask = mask;
    *flag = !*flag;
    // Goes through the page actions rather than PutProperty.
    IgnoreResult(m_view.actions().pageActions().ApplyProperty(&font), "objects without the style keep their look");
}

void CViewFormatting::DoFormatBold()
{
    ToggleFontStyle(kBoldMask);
}

void CViewFormatting::DoFormatItalic()
{
    ToggleFontStyle(kItalicMask);
}

void CViewFormatting::DoFormatUnderline()
{
    ToggleFontStyle(kUnderlineMask);
}

// ----------------------------------------------------------------- lines

void CViewFormatting::DoLinePropertiesMenu()
{
    removePopupWindow();
    if (m_view.services().lineStylePanel == nullptr)
        return;
    LineStylePopupSelection current;
    CLongProp width(PROP_LINE_WIDTH, 0);
    CLineCapProp start(PROP_START_CAP, kUnreadCap);
    CLineCapProp end(PROP_END_CAP, kUnreadCap);
    CDashStyleProp dash(PROP_DASH_STYLE, kUnreadDash);
    IgnoreResult(ReadProperty(&width), "an unread width stays 0");
    const HRESULT dashRead = ReadProperty(&dash);
    const HRESULT startRead = ReadProperty(&start);
    IgnoreResult(ReadProperty(&end), "the ends go with the start's read");
    // Width is always set, as 0 when it could not be read.
    current.setLineWidth(static_cast<int32_t>(width.m_value));
    // A failed dash read leaves the pop-up's dash unset rather than passing kUnreadDash on.
    if (SUCCEEDED(dashRead))
        current.setDashStyle(dash.m_value);
    if (SUCCEEDED(startRead)) {
        current.setCapStart(start.m_value);
        current.setCapEnd(end.m_value);
    }
    m_pCustomPopup = m_view.services().lineStylePanel->OpenLineStylePopup(
        current, m_view.window(), MouseLocation(),
        [this](const LineStylePopupSelection& selection) { OnLinePropertiesSelection(selection); });
}

void CViewFormatting::OnLinePropertiesSelection(const LineStylePopupSelection& selection)
{
    // Only the parts the user changed carry a value, and each goes out as its own property; a new
    // width alone leaves dash and caps as they are.
    if (selection.hasLineWidth())
        PutProperty(CLongProp(PROP_LINE_WIDTH, selection.getLineWidth()));
    if (selection.hasDashStyle())
        PutProperty(CDashStyleProp(PROP_DASH_STYLE, static_cast<eKXDashStyle>(selection.getDashStyle())));
    if (selection.hasCapStart())
        PutProperty(CLineCapProp(PROP_START_CAP, static_cast<eKXLineCap>(selection.getCapStart())));
    if (selection.hasCapEnd())
        PutProperty(CLineCapProp(PROP_END_CAP, static_cast<eKXLineCap>(selection.getCapEnd())));
}

// ----------------------------------------------------------------- transparency

QMenu* CViewFormatting::CreateTransparencyMenu()
{
    // The caller owns the returned menu; DoTransparencyMenu frees it after showing.
    auto* menu = new QMenu(GetTranslatedNSString("Transparency"));
    for (int index = 0; index < static_cast<int>(kTransparencySteps.size()); ++index) {
        QAction* item = menu->addAction(QString());
        // Each item reads the opacity again, so building the menu does six reads of the same
        // property.
        CreateTransparencyMenuItem(item, index);
    }
    return menu;
}

void CViewFormatting::CreateTransparencyMenuItem(QAction* item, int index)
{
    // A null item or an index outside 0 to 5 leaves the item untouched.
    if (item == nullptr || index < 0 || index >= static_cast<int>(kTransparencySteps.size()))
        return;
    CLongProp opacity(PROP_ALPHA, 0);
    IgnoreResult(ReadProperty(&opacity), "an unread opacity checks no step");
    const LONG step = kTransparencySteps[static_cast<size_t>(index)];
    item->setIcon(TransparencyStepPicture(index));
    item->setData(QVariant::fromValue(static_cast<qlonglong>(step)));
    item->setCheckable(true);
    // Only an exact match checks an item: opacity 170 checks the third item, while 171 checks
    // none, as does an unread 0.
    item->setChecked(opacity.m_value == step);
    item->setEnabled(true);
    // The item's data carries the step for OnSetTransparency; the view is the connection's
    // context, so the slot goes when the view does.
    QObject::connect(item, &QAction::triggered, &m_view, [this, item]() { OnSetTransparency(item); });
}

void CViewFormatting::DoTransparencyMenu()
{
    std::unique_ptr<QMenu> menu(CreateTransparencyMenu());
    removePopupWindow();
    // The menu is destroyed when this method returns, together with its items and their
    // connections.
    m_view.popUpMenu(*menu);
}

void CViewFormatting::OnSetTransparency(QAction* item)
{
    if (item == nullptr)
        return;
    // The step stored by CreateTransparencyMenuItem comes back from the item's data, for example
    // 130 for the fourth item.
    PutProperty(CLongProp(PROP_ALPHA, static_cast<LONG>(item->data().toLongLong())));
}

// ----------------------------------------------------------------- toolbar

void CViewFormatting::updateColorPropertiesButton(IViewToolbar* toolbar)
{
    IColorPropertiesButton* button = toolbar != nullptr ? toolbar->colorPropertiesButton() : nullptr;
    if (button == nullptr)
        return;
    DWORD line = kUnreadColor;
    DWORD fill = kUnreadColor;
    // Without a command enabler the button counts as disabled; the enabler fills in line and fill,
    // which otherwise keep kUnreadColor.
    const int state = m_view.pages().commandEnabler() != nullptr
                          ? m_view.pages().commandEnabler()->GetColorButtonState(&line, &fill)
                          : static_cast<int>(CMDSTATE_DISABLED);
    // Only CMDSTATE_ENABLED enables the button and sets its colours; any other state leaves the
    // old colours in place.
    button->setEnabled(state == CMDSTATE_ENABLED);
    if (state == CMDSTATE_ENABLED)
        button->setOutlineColorFromCOLORREF(line, fill);
}

void CViewFormatting::updateLinePropertiesMenu(IViewToolbar* toolbar)
{
    QAction* item = toolbar != nullptr ? toolbar->toolbarItemForIdentifier("LineStyle") : nullptr;
    if (item != nullptr)
        item->setEnabled(m_view.pages().commandEnabler() != nullptr &&
                         m_view.pages().commandEnabler()->EnableCommand(ZRK_CMD_LINE_PROPERTIES) != CMDSTATE_DISABLED);
}

void CViewFormatting::updateTransparencyMenu(IViewToolbar* toolbar)
{
    QAction* item = toolbar != nullptr ? toolbar->toolbarItemForIdentifier("Transparency") : nullptr;
    if (item != nullptr)
        item->setEnabled(m_view.pages().commandEnabler() != nullptr &&
                         m_view.pages().commandEnabler()->EnableCommand(ZRK_CMD_TRANSPARENCY) != CMDSTATE_DISABLED);
}
