/*
 * Builds the floating format panel and turns each control's action into a change of the connected
 * edit control's selection. Character choices become CHARFORMAT2 records applied through
 * CVantricaRichEditHelper; alignment and bullets call the control or the helper directly.
 * connectToTextView subscribes to the control's selection and typing-attribute signals, so
 * updateUI rereads the selection's format and sets the controls after each change. IsActive makes
 * the handlers do nothing while the panel is connecting or setting its own controls, so setting
 * the controls from code does not write back into the text. The last panel constructed becomes the
 * shared one, recorded both in a file-level pointer and in IRichEditToolBar.
 */
#include "pageview/RichTextToolbar.h"

#include "drawing/CharFormat2.h"
#include "drawing/RichText.h"
#include "drawing/TextProperties.h"
#include "pageview/ColorPanel.h"
#include "pageview/VantricaRichEditHelper.h"
#include "shell/Localization.h"
#include "shell/QtText.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCursor>
#include <QEvent>
#include <QFontComboBox>
#include <QGraphicsScene>
#include <QGraphicsView>

#include <cstring>

namespace {

// Both script flags share one mask, so a record that turns one of them on also states the other as
// off.
constexpr uint32_t kMaskScript = CFM_SUBSCRIPT | CFM_SUPERSCRIPT;

CRichEditToolBar* g_pSharedToolBar = nullptr;

// The record is zeroed so that only the fields the mask names carry values; cbSize is the record's
// own size, as CHARFORMAT2 readers expect.
CHARFORMAT2 EmptyRecord(uint32_t mask)
{
    CHARFORMAT2 record;
    std::memset(&record, 0, sizeof record);
    record.cbSize = sizeof record;
    record.dwMask = mask;
    return record;
}

} // namespace

CRichEditToolBar::CRichEditToolBar(IColorPanel* colours, FamilyFaces faces)
    : QWidget(nullptr, Qt::Tool | Qt::WindowDoesNotAcceptFocus | Qt::WindowStaysOnTopHint), m_pColorPanel(colours)
{
    // Together with the window flags, this lets the panel show without taking focus from the text.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setWindowTitle(GetTranslatedNSString("Text"));
    m_controls = std::make_unique<CRichTextFormatControls>(*this, std::move(faces));
    CRichTextFormatControls& controls = *m_controls;
    // These filters let eventFilter see when either combo box's list opens or closes.
    controls.fontFamilyBox()->view()->installEventFilter(this);
    controls.fontSizeBox()->view()->installEventFilter(this);

    connect(controls.fontFamilyBox(), qOverload<int>(&QComboBox::activated), this,
            &CRichEditToolBar::OnFontFamilyChange);
    connect(controls.fontSizeBox(), qOverload<int>(&QComboBox::activated), this, &CRichEditToolBar::OnFontSizeChange);
    connect(controls.colorButton(), &QToolButton::clicked, this, &CRichEditToolBar::OnColorText);
    connect(controls.boldButton(), &CTriStateButton::pressedWithState, this, &CRichEditToolBar::OnBold);
    connect(controls.italicButton(), &CTriStateButton::pressedWithState, this, &CRichEditToolBar::OnItalic);
    connect(controls.underlineButton(), &CTriStateButton::pressedWithState, this, &CRichEditToolBar::OnUnderline);
    connect(controls.alignLeftButton(), &CTriStateButton::pressedWithState, this, &CRichEditToolBar::OnJustifyLeft);
    connect(controls.alignCenterButton(), &CTriStateButton::pressedWithState, this, &CRichEditToolBar::OnJustifyCenter);
    connect(controls.alignRightButton(), &CTriStateButton::pressedWithState, this, &CRichEditToolBar::OnJustifyRight);
    connect(controls.bulletButton(), &CTriStateButton::pressedWithState, this, &CRichEditToolBar::OnBulletText);
    connect(controls.subscriptButton(), &CTriStateButton::pressedWithState, this, &CRichEditToolBar::OnSubscript);
    connect(controls.superscriptButton(), &CTriStateButton::pressedWithState, this, &CRichEditToolBar::OnSuperscript);

    // The list is built for scale 1.0 whatever was there before.
    m_fTextZoom = 0.0f;
    // With the zoom at 0, any scale differs from it, so updateFontSizes always builds the list
    // here.
    updateFontSizes(1.0f);
    m_fTextZoom = 1.0f;

    adjustSize();
    g_pSharedToolBar = this;
    IRichEditToolBar::SetSharedToolBar(this);
}

CRichEditToolBar::~CRichEditToolBar()
{
    // Only the panel that is still the shared one clears the shared pointers; an older panel's
    // destruction leaves a newer panel registered.
    if (g_pSharedToolBar == this) {
        g_pSharedToolBar = nullptr;
        IRichEditToolBar::SetSharedToolBar(nullptr);
    }
}

CRichEditToolBar* CRichEditToolBar::sharedToolBar()
{
    return g_pSharedToolBar;
}

bool CRichEditToolBar::eventFilter(QObject* watched, QEvent* event)
{
    // Event filtering continues normally afterwards; the filter only records list visibility.
    if (watched == m_controls->fontFamilyBox()->view() || watched == m_controls->fontSizeBox()->view()) {
        if (event->type() == QEvent::Show)
            SetComboListShown(true);
        else if (event->type() == QEvent::Hide)
            SetComboListShown(false);
    }
    return QWidget::eventFilter(watched, event);
}

void CRichEditToolBar::SetComboListShown(bool shown)
{
    m_bComboListIsShown = shown;
    // Activating the panel while a list is open lets the list take the keyboard, and
    // canBecomeKeyWindow reports the same state.
    if (shown)
        activateWindow();
}

void CRichEditToolBar::updateFontSizes(float scale)
{
    // The size list is rebuilt only when the scale changes.
    if (scale != m_fTextZoom)
        m_controls->SetFontSizes(scale);
}

void CRichEditToolBar::connectToTextView(CVantricaRichEditCtrl* view, float textZoom)
{
    // Disconnecting first stops the previous view's signals from reaching the panel. The
    // connecting flag makes the handlers ignore the control changes made by updateUI below. The
    // zoom is stored only after updateFontSizes, which compares the new scale against the old
    // zoom. A null view leaves the panel with no view.
    disconnectFromTextView();
    m_pView = view;
    m_bIsConnectingToTextView = true;
    if (view != nullptr) {
        connect(view, &CVantricaRichEditCtrl::didChangeSelection, this, &CRichEditToolBar::updateUI);
        connect(view, &CVantricaRichEditCtrl::didChangeTypingAttributes, this, &CRichEditToolBar::updateUI);
    }
    updateFontSizes(textZoom);
    m_fTextZoom = textZoom;
    updateUI();
    m_bIsConnectingToTextView = false;
}

void CRichEditToolBar::disconnectFromTextView()
{
    // Removes every connection from the view to this panel.
    if (m_pView != nullptr)
        m_pView->disconnect(this);
    m_pView = nullptr;
}

void CRichEditToolBar::updateUI()
{
    // m_pView is a QPointer, so it is also null once the control has been destroyed.
    if (m_pView == nullptr)
        return;
    CFontInfo font;
    int32_t alignment = RichTextAlignNatural;
    bool alignmentMixed = false;
    int32_t listStyle = 0;
    bool listStyleMixed = false;
    CVantricaRichEditHelper::GetFormattingFromRange(m_pView, m_pView->GetSelectedRange(), &font, &alignment,
                                                    &alignmentMixed, &listStyle, &listStyleMixed);
    // A mixed alignment or list style is passed as not valid, so the controls show no single
    // value.
    updateUIWithValues(font, alignment, !alignmentMixed, listStyle, !listStyleMixed);
    // The text keeps the keyboard.
    if (QGraphicsScene* scene = m_pView->scene()) {
        const QList<QGraphicsView*> views = scene->views();
        if (!views.isEmpty() && !views.front()->window()->isActiveWindow())
            views.front()->window()->activateWindow();
    }
}

void CRichEditToolBar::updateUIWithValues(const CFontInfo& font, int32_t textAlign, bool validAlign, int32_t listStyle,
                                          bool validListStyle)
{
    // Setting the controls can fire their signals; the flag makes IsActive false meanwhile, so
    // nothing is applied back.
    m_bIsUpdatingTheUI = true;
    m_controls->ShowFormat(font, m_fTextZoom, textAlign, validAlign, listStyle, validListStyle);
    m_bIsUpdatingTheUI = false;
}

bool CRichEditToolBar::IsActive() const
{
    return !m_bIsConnectingToTextView && !m_bIsUpdatingTheUI && m_pView != nullptr;
}

void CRichEditToolBar::ApplyRecord(const CHARFORMAT2& record)
{
    CVantricaRichEditHelper::ApplyFormattingToRange(m_pView, m_pView->GetSelectedRange(), record);
    // The selection is reread so the controls show the resulting format.
    updateUI();
}

void CRichEditToolBar::ApplyFormat(uint32_t mask, uint32_t effects)
{
    CHARFORMAT2 record = EmptyRecord(mask);
    record.dwEffects = effects;
    ApplyRecord(record);
}

void CRichEditToolBar::OnFontFamilyChange()
{
    if (!IsActive())
        return;
    const QString face = m_controls->fontFamilyBox()->currentText();
    CHARFORMAT2 record = EmptyRecord(CFM_FACE);
    PutCharFormatFace(
        record, std::u16string_view(reinterpret_cast<const char16_t*>(face.utf16()), static_cast<size_t>(face.size())));
    ApplyRecord(record);
}

// The typed size is in points at the current zoom. The record takes twentieths of a point in text
// units, so a typed 24 at zoom 2.0 gives 24 × 20 / 2 = 240, which is 12 points. The fraction is
// truncated.
void CRichEditToolBar::OnFontSizeChange()
{
    if (!IsActive() || m_fTextZoom <= 0.0f)
        return;
    bool ok = false;
    const double number = m_controls->fontSizeBox()->currentText().trimmed().toDouble(&ok);
    // Typed text that is no size changes nothing.
    if (!ok || !(number > 0.0) || number > 10000.0)
        return;
    CHARFORMAT2 record = EmptyRecord(CFM_SIZE);
    record.yHeight = static_cast<int32_t>(number * 20.0 / static_cast<double>(m_fTextZoom));
    ApplyRecord(record);
}

void CRichEditToolBar::OnBold()
{
    ApplyButtonFormat(*m_controls->boldButton(), CFM_BOLD, CFM_BOLD);
}

void CRichEditToolBar::OnItalic()
{
    ApplyButtonFormat(*m_controls->italicButton(), CFM_ITALIC, CFM_ITALIC);
}

void CRichEditToolBar::OnUnderline()
{
    ApplyButtonFormat(*m_controls->underlineButton(), CFM_UNDERLINE, CFM_UNDERLINE);
}

void CRichEditToolBar::OnSubscript()
{
    ApplyButtonFormat(*m_controls->subscriptButton(), kMaskScript, CFE_SUBSCRIPT);
}

void CRichEditToolBar::OnSuperscript()
{
    ApplyButtonFormat(*m_controls->superscriptButton(), kMaskScript, CFE_SUPERSCRIPT);
}

void CRichEditToolBar::ApplyButtonFormat(const CTriStateButton& button, uint32_t mask, uint32_t effect)
{
    // A button that is off or mixed gives no effect, so the masked style is cleared.
    if (IsActive())
        ApplyFormat(mask, button.state() == CTriStateButton::On ? effect : 0);
}

void CRichEditToolBar::ToggleBold(QObject*)
{
    // The button is toggled first so that ApplyButtonFormat reads its new state.
    m_controls->boldButton()->toggleState();
    OnBold();
}

void CRichEditToolBar::ToggleItalic(QObject*)
{
    m_controls->italicButton()->toggleState();
    OnItalic();
}

void CRichEditToolBar::ToggleUnderline(QObject*)
{
    m_controls->underlineButton()->toggleState();
    OnUnderline();
}

void CRichEditToolBar::OnColorText()
{
    if (!IsActive() || m_pColorPanel == nullptr)
        return;
    // Any open pop-up is closed first, so at most one is open at a time.
    removePopupWindow();
    const QColor rgb = m_controls->fontColor().toRgb();
    // The control's colour is packed as a COLORREF, red in the low byte, to seed the pop-up.
    const DWORD colour = static_cast<DWORD>(static_cast<int>(rgb.redF() * 255.0)) |
                         static_cast<DWORD>(static_cast<int>(rgb.greenF() * 255.0)) << 8 |
                         static_cast<DWORD>(static_cast<int>(rgb.blueF() * 255.0)) << 16;
    m_pColorPopup = m_pColorPanel->OpenColorPopup(tagCOLORPOPUP_COLORS::LineOnly(colour), this, QCursor::pos(),
                                                  [this](const CColorChoice& choice) { OnTextColorSelection(choice); });
}

void CRichEditToolBar::OnTextColorSelection(const CColorChoice& choice)
{
    const std::optional<int32_t> colour = choice.lineColor();
    // A choice with no line colour changes nothing.
    if (!IsActive() || !colour)
        return;
    CHARFORMAT2 record = EmptyRecord(CFM_COLOR);
    record.crTextColor = static_cast<COLORREF>(*colour);
    ApplyRecord(record);
}

void CRichEditToolBar::removePopupWindow()
{
    if (m_pColorPopup == nullptr)
        return;
    m_pColorPopup->close();
    m_pColorPopup.reset();
}

void CRichEditToolBar::OnJustifyLeft()
{
    Align(&CVantricaRichEditCtrl::alignLeft);
}

void CRichEditToolBar::OnJustifyCenter()
{
    Align(&CVantricaRichEditCtrl::alignCenter);
}

void CRichEditToolBar::OnJustifyRight()
{
    Align(&CVantricaRichEditCtrl::alignRight);
}

void CRichEditToolBar::Align(void (CVantricaRichEditCtrl::*align)())
{
    if (!IsActive())
        return;
    ((*m_pView).*align)();
    updateUI();
}

void CRichEditToolBar::OnBulletText()
{
    if (!IsActive())
        return;
    CRichTextRange replaced;
    // Bullet style 1 is applied when the button is on; otherwise 0 removes bullets from the
    // selection.
    CVantricaRichEditHelper::ApplyBulletingToRange(m_pView, m_pView->GetSelectedRange(),
                                                   m_controls->bulletButton()->state() == CTriStateButton::On ? 1 : 0,
                                                   replaced, false);
}
