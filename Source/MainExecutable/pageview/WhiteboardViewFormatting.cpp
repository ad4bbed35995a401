// The formatting commands of the view: outline and fill colour, bold,
// italic and underline, line width, dash style and ends, transparency, and
// the page's background colour. Each works on the selected objects when
// there are any, else on the current tool, so that the next object drawn
// takes the look. The choices come from the colour and line pop-ups, of
// which the view keeps one open at a time, and from a menu of six
// transparency steps.
#include "pageview/ColorPanel.h"
#include "pageview/LineStylePanel.h"
#include "pageview/ViewCommands.h"
#include "pageview/WhiteboardView.h"

#include "annotations/AnnProp.h"
#include "foundation/Check.h"
#include "foundation/OrvelResourceManager.h"
#include "pageengine/IToolManager.h"
#include "pageengine/PageActions.h"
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
    // Without a resource manager the step gets an empty icon; the menu item is still built and
    // works, only without a picture.
    IOrvelResourceManager* resources = CResourceManagerFactory::GetResourceManager();
    if (resources == nullptr)
        return QIcon();
    // Step numbers in the file name count from 1, so index 2 asks for
    // Transparency_Fade3_32X32.png.
    const std::string file = "Transparency_Fade" + std::to_string(index + 1) + "_32X32.png";
    const CAtlString path = resources->GetTranslatedResourcePath(file.c_str(), "png");
    // A resource the installation lacks comes back as its bare name.
    if (path.IsEmpty() || path[0] != u'/')
        return QIcon();
    return QIcon(QString::fromUtf16(path.GetString(), path.GetLength()));
}

} // namespace

// ----------------------------------------------------------------- pop-ups

void CWhiteboardView::removePopupWindow()
{
    // The view holds at most one pop-up, so with none held there is nothing to close.
    if (!m_pCustomPopup)
        return;
    // Freed after close, which hides it at once; a pop-up whose choice is
    // being delivered is never the one closed here (choices close nothing).
    std::unique_ptr<QWidget> popup = std::move(m_pCustomPopup);
    popup->close();
}

QPoint CWhiteboardView::MouseLocation() const
{
    // When a location source is set it is asked instead of the system cursor; the colour and line
    // pop-ups open at this point.
    return m_mouseLocation ? m_mouseLocation() : QCursor::pos();
}

// ----------------------------------------------------------------- reading and applying

HRESULT CWhiteboardView::ReadProperty(CAnnProp* property)
{
    // Reads go to the selected objects when there are any, else to the current tool, so a pop-up
    // shows what a change would affect. The callee's HRESULT is returned as it is, and callers
    // treat E_NOTIMPL as "do not offer this setting".
    if (m_pageActions.HasSelection())
        return m_pCurrentPage->SelectionCommands().GetSelectedItemsProperty(property);
    // Without a tool manager nothing is read: the property keeps its start value and the caller
    // gets E_UNEXPECTED.
    if (m_services.tools == nullptr)
        return E_UNEXPECTED;
    return m_services.tools->GetCurrentToolProperty(property);
}

void CWhiteboardView::PutProperty(const CAnnProp& property)
{
    // Writes take the same target as ReadProperty: the selected objects, or else the current
    // tool's active input stream, so the next object drawn gets the look.
    if (m_pageActions.HasSelection()) {
        IgnoreResult(m_pCurrentPage->SelectionCommands().PutSelectedItemsProperty(property),
                     "objects without the property keep their look");
        return;
    }
    // Without a tool manager the write is dropped without notice.
    if (IToolManager* tools = m_services.tools)
        tools->PutCurrentToolProperty(tools->GetActiveInputStream(), property);
}

HRESULT CWhiteboardView::CheckProperty(CAnnProp* property)
{
    // Like ReadProperty, but a selection whose lock flags exceed 29 reports E_NOTIMPL without
    // reading the property, so ToggleFontStyle leaves locked objects alone.
    if (m_pageActions.HasSelection()) {
        // Starts at 0 so that a failed lock read counts as unlocked.
        CLongProp lock(PROP_LOCK_FLAGS, 0);
        IgnoreResult(m_pCurrentPage->SelectionCommands().GetSelectedItemsProperty(&lock),
                     "a selection without lock flags reads as unlocked");
        // Locked in place is 30.
        if (lock.m_value > 29)
            return E_NOTIMPL;
        return m_pCurrentPage->SelectionCommands().GetSelectedItemsProperty(property);
    }
    if (m_services.tools == nullptr)
        return E_UNEXPECTED;
    return m_services.tools->GetCurrentToolProperty(property);
}

// ----------------------------------------------------------------- colours

void CWhiteboardView::DoToolbarFormatCurrentColor()
{
    // Any open pop-up closes first, even when the colour panel is missing and the method returns
    // without opening one.
    removePopupWindow();
    if (m_services.colorPanel == nullptr)
        return;
    CColorProp line(PROP_COLOR, kUnreadColor);
    CColorProp fill(PROP_FILL_COLOR, kUnreadColor);
    const HRESULT lineRead = ReadProperty(&line);
    const HRESULT fillRead = ReadProperty(&fill);
    // The outline is offered only when the target answers something other than E_NOTIMPL and its
    // colour is not kColorNoFill; the fill whenever its read is not E_NOTIMPL.
    const bool offerLine = lineRead != E_NOTIMPL && line.m_value != kColorNoFill;
    const bool offerFill = fillRead != E_NOTIMPL;
    tagCOLORPOPUP_COLORS colours;
    // Offering both and offering neither both give the line-and-fill pop-up: a target answering
    // E_NOTIMPL to both reads still shows two colours, each at its unread start value.
    if (offerLine == offerFill)
        colours = tagCOLORPOPUP_COLORS::LineAndFill(line.m_value, fill.m_value, true);
    else if (offerFill)
        colours = tagCOLORPOPUP_COLORS::FillOnly(fill.m_value, true);
    else
        colours = tagCOLORPOPUP_COLORS::LineOnly(line.m_value);
    // The view owns the pop-up until removePopupWindow; the user's choice comes back to this view
    // through OnColorSelection.
    m_pCustomPopup = m_services.colorPanel->OpenColorPopup(
        colours, window(), MouseLocation(), [this](const CColorChoice& choice) { OnColorSelection(choice); });
}

void CWhiteboardView::OnColorSelection(const CColorChoice& choice)
{
    // A choice carries exactly one of the two colours; the fill wins.
    if (const std::optional<int32_t> fill = choice.fillColor()) {
        // The fill goes out as PROP_FILL_COLOR to the selection or the tool, in the same way as
        // every other write.
        PutProperty(CColorProp(PROP_FILL_COLOR, static_cast<COLORREF>(*fill)));
    } else {
        const std::optional<int32_t> line = choice.lineColor();
        // A choice that carries neither colour fails this check before *line is read.
        VANTRICA_CHECK(line.has_value());
        PutProperty(CColorProp(PROP_COLOR, static_cast<COLORREF>(*line)));
    }
    // Repainted and the toolbar refreshed so that the colour button shows the new value.
    setNeedsDisplay();
    if (m_pWindow != nullptr)
        m_pWindow->UpdateToolbar();
}

void CWhiteboardView::DoSetBackgroundColor()
{
    // Without a page or a colour panel the method returns before removePopupWindow, so a pop-up
    // already open stays open.
    if (m_pCurrentPage == nullptr || m_services.colorPanel == nullptr)
        return;
    // If the page does not fill in its colour, the pop-up starts at 0.
    DWORD colour = 0;
    m_pCurrentPage->GetBackgroundColor(colour);
    removePopupWindow();
    m_pCustomPopup = m_services.colorPanel->OpenColorPopup(
        tagCOLORPOPUP_COLORS::FillOnly(colour, false), window(), MouseLocation(),
        [this](const CColorChoice& choice) { OnBackgroundColorSelection(choice); });
}

void CWhiteboardView::OnBackgroundColorSelection(const CColorChoice& choice)
{
    const std::optional<int32_t> fill = choice.fillColor();
    // A choice without a fill colour changes nothing; the background takes only fills.
    if (fill && m_pCurrentPage != nullptr)
        IgnoreResult(m_pCurrentPage->SetBackgroundColor(static_cast<DWORD>(*fill)),
                     "the page keeps its colour when it cannot take the new one");
}

// ----------------------------------------------------------------- font styles

void CWhiteboardView::ToggleFontStyle(UINT mask)
{
    // Read through CheckProperty, so a locked selection answers E_NOTIMPL and keeps its styles.
    CFontInfoProp font;
    if (CheckProperty(&font) == E_NOTIMPL)
        return;
    // Any mask other than bold or italic picks the underline flag.
    bool* flag = mask == kBoldMask ? &font.m_value.m_bold
                                   : (mask == kItalicMask ? &font.m_value.m_italic : &font.m_value.m_underline);
    // Only the toggled style's bit is marked valid, so the apply changes that one style. For
    // example, italic on bold upright text: m_italic reads false, becomes true, and mask 0x2
    // leaves the bold as it was.
    font.m_value.m_mask = mask;
    *flag = !*flag;
    // Applied through the page actions rather than PutProperty.
    IgnoreResult(m_pageActions.ApplyProperty(&font), "objects without the style keep their look");
}

void CWhiteboardView::DoFormatBold()
{
    ToggleFontStyle(kBoldMask);
}

void CWhiteboardView::DoFormatItalic()
{
    ToggleFontStyle(kItalicMask);
}

void CWhiteboardView::DoFormatUnderline()
{
    ToggleFontStyle(kUnderlineMask);
}

// ----------------------------------------------------------------- lines

void CWhiteboardView::DoLinePropertiesMenu()
{
    // Any open pop-up closes before the panel is checked, as with the colour command.
    removePopupWindow();
    if (m_services.lineStylePanel == nullptr)
        return;
    LineStylePopupSelection current;
    CLongProp width(PROP_LINE_WIDTH, 0);
    CLineCapProp start(PROP_START_CAP, kUnreadCap);
    CLineCapProp end(PROP_END_CAP, kUnreadCap);
    CDashStyleProp dash(PROP_DASH_STYLE, kUnreadDash);
    IgnoreResult(ReadProperty(&width), "an unread width stays 0");
    // The dash and start-cap results decide what the pop-up is told; a failed read leaves that
    // setting unset in current.
    const HRESULT dashRead = ReadProperty(&dash);
    const HRESULT startRead = ReadProperty(&start);
    IgnoreResult(ReadProperty(&end), "the ends go with the start's read");
    current.setLineWidth(static_cast<int32_t>(width.m_value));
    if (SUCCEEDED(dashRead))
        current.setDashStyle(dash.m_value);
    // Both ends depend on the start read alone: if the start succeeds but the end read fails,
    // kUnreadCap is passed to setCapEnd.
    if (SUCCEEDED(startRead)) {
        current.setCapStart(start.m_value);
        current.setCapEnd(end.m_value);
    }
    m_pCustomPopup = m_services.lineStylePanel->OpenLineStylePopup(
        current, window(), MouseLocation(),
        [this](const LineStylePopupSelection& selection) { OnLinePropertiesSelection(selection); });
}

void CWhiteboardView::OnLinePropertiesSelection(const LineStylePopupSelection& selection)
{
    // Only the settings the selection carries are written, each as its own property, in the order
    // width, dash, start cap, end cap.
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

QMenu* CWhiteboardView::CreateTransparencyMenu()
{
    // The menu has no parent, so the caller owns it and everything added to it.
    auto* menu = new QMenu(GetTranslatedNSString("Transparency"));
    // One item for each entry of kTransparencySteps, each set up by CreateTransparencyMenuItem.
    for (int index = 0; index < static_cast<int>(kTransparencySteps.size()); ++index) {
        QAction* item = menu->addAction(QString());
        CreateTransparencyMenuItem(item, index);
    }
    return menu;
}

void CWhiteboardView::CreateTransparencyMenuItem(QAction* item, int index)
{
    // A null item or an index outside 0 to 5 leaves the item blank and unconnected.
    if (item == nullptr || index < 0 || index >= static_cast<int>(kTransparencySteps.size()))
        return;
    CLongProp opacity(PROP_ALPHA, 0);
    // The opacity is read once for each item, so building the menu reads it six times.
    IgnoreResult(ReadProperty(&opacity), "an unread opacity checks no step");
    const LONG step = kTransparencySteps[static_cast<size_t>(index)];
    item->setIcon(TransparencyStepPicture(index));
    // The step's opacity rides in the item's data, and OnSetTransparency reads it back when the
    // item is triggered.
    item->setData(QVariant::fromValue(static_cast<qlonglong>(step)));
    item->setCheckable(true);
    // Only an exact match is checked: an opacity of 200 lies between 214 and 170 and checks no
    // step.
    item->setChecked(opacity.m_value == step);
    item->setEnabled(true);
    // The lambda keeps the item pointer; in Qt, destroying the item drops this connection.
    connect(item, &QAction::triggered, this, [this, item]() { OnSetTransparency(item); });
}

void CWhiteboardView::DoTransparencyMenu()
{
    // exec in popUpMenu blocks until the menu closes, and the unique_ptr then deletes the menu
    // along with its items.
    std::unique_ptr<QMenu> menu(CreateTransparencyMenu());
    removePopupWindow();
    popUpMenu(*menu);
}

void CWhiteboardView::OnSetTransparency(QAction* item)
{
    if (item == nullptr)
        return;
    // The opacity comes from the item's data; the third item, for example, carries 170.
    PutProperty(CLongProp(PROP_ALPHA, static_cast<LONG>(item->data().toLongLong())));
}

// ----------------------------------------------------------------- toolbar

void CWhiteboardView::updateColorPropertiesButton(IViewToolbar* toolbar)
{
    // Without a toolbar or a colour button there is nothing to update.
    IColorPropertiesButton* button = toolbar != nullptr ? toolbar->colorPropertiesButton() : nullptr;
    if (button == nullptr)
        return;
    DWORD line = kUnreadColor;
    DWORD fill = kUnreadColor;
    // Without a command enabler the button counts as disabled; the colours shown come from the
    // enabler, not from ReadProperty.
    const int state = m_pCommandEnabler != nullptr ? m_pCommandEnabler->GetColorButtonState(&line, &fill)
                                                   : static_cast<int>(CMDSTATE_DISABLED);
    button->setEnabled(state == CMDSTATE_ENABLED);
    // Colours are pushed only while the button is enabled, so a disabled button keeps the last
    // ones it was given.
    if (state == CMDSTATE_ENABLED)
        button->setOutlineColorFromCOLORREF(line, fill);
}

void CWhiteboardView::updateLinePropertiesMenu(IViewToolbar* toolbar)
{
    QAction* item = toolbar != nullptr ? toolbar->toolbarItemForIdentifier("LineStyle") : nullptr;
    // Any state other than CMDSTATE_DISABLED enables the item, and a missing enabler disables it.
    if (item != nullptr)
        item->setEnabled(m_pCommandEnabler != nullptr &&
                         m_pCommandEnabler->EnableCommand(ZRK_CMD_LINE_PROPERTIES) != CMDSTATE_DISABLED);
}

void CWhiteboardView::updateTransparencyMenu(IViewToolbar* toolbar)
{
    QAction* item = toolbar != nullptr ? toolbar->toolbarItemForIdentifier("Transparency") : nullptr;
    // Follows the same rule as the line-style item, applied to ZRK_CMD_TRANSPARENCY.
    if (item != nullptr)
        item->setEnabled(m_pCommandEnabler != nullptr &&
                         m_pCommandEnabler->EnableCommand(ZRK_CMD_TRANSPARENCY) != CMDSTATE_DISABLED);
}
