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
#include <QFontDatabase>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QStringListModel>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr uint32_t kMaskBold = 0x1;
constexpr uint32_t kMaskItalic = 0x2;
constexpr uint32_t kMaskUnderline = 0x4;
constexpr uint32_t kMaskScript = 0x30000;
constexpr uint32_t kMaskFace = 0x20000000;
constexpr uint32_t kMaskColour = 0x40000000;
constexpr uint32_t kMaskSize = 0x80000000;

CRichEditToolBar* g_pSharedToolBar = nullptr;

std::pair<bool, bool> SystemFamilyFaces(const QString& family)
{
    bool bold = false, italic = false;
    for (const QString& style : QFontDatabase::styles(family)) {
        bold = bold || QFontDatabase::bold(family, style);
        italic = italic || QFontDatabase::italic(family, style);
    }
    return {bold, italic};
}

CHARFORMAT2 EmptyRecord(uint32_t mask)
{
    CHARFORMAT2 record;
    std::memset(&record, 0, sizeof record);
    record.cbSize = sizeof record;
    record.dwMask = mask;
    return record;
}

} // namespace

CTriStateButton::CTriStateButton(const QString& text, QWidget* parent) : QToolButton(parent)
{
    setText(text);
    setCheckable(true);
    setFocusPolicy(Qt::NoFocus);
    // Qt's own toggling is replaced by ours, which knows the mixed state.
    connect(this, &QToolButton::clicked, this, [this] {
        toggleState();
        emit pressedWithState();
    });
}

void CTriStateButton::setState(eState state)
{
    m_state = state;
    setChecked(state == On);
    setProperty("mixed", state == Mixed);
}

CRichEditToolBar::CRichEditToolBar(IColorPanel* colours, FamilyFaces faces)
    : QWidget(nullptr, Qt::Tool | Qt::WindowDoesNotAcceptFocus | Qt::WindowStaysOnTopHint),
      m_pColorPanel(colours), m_familyFaces(faces ? std::move(faces) : FamilyFaces(SystemFamilyFaces))
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    setWindowTitle(GetTranslatedNSString("Text"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(2);

    m_pFontFamilyBox = new QFontComboBox(this);
    // The families sorted regardless of case, an empty entry first (for a
    // selection of several families).
    if (auto* model = qobject_cast<QStringListModel*>(m_pFontFamilyBox->model())) {
        QStringList families = model->stringList();
        std::sort(families.begin(), families.end(),
                  [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
        families.prepend(QString());
        model->setStringList(families);
    }
    m_pFontSizeBox = new QComboBox(this);
    m_pFontSizeBox->setEditable(true);
    m_pFontColorButton = new QToolButton(this);
    m_pFontColorButton->setText(GetTranslatedNSString("Color"));
    m_pFontBoldButton = new CTriStateButton(GetTranslatedNSString("B"), this);
    m_pFontItalicButton = new CTriStateButton(GetTranslatedNSString("I"), this);
    m_pFontUnderlineButton = new CTriStateButton(GetTranslatedNSString("U"), this);
    m_pFontAlignLeftButton = new CTriStateButton(GetTranslatedNSString("Left"), this);
    m_pFontAlignCenterButton = new CTriStateButton(GetTranslatedNSString("Center"), this);
    m_pFontAlignRightButton = new CTriStateButton(GetTranslatedNSString("Right"), this);
    m_pFontBulletListButton = new CTriStateButton(GetTranslatedNSString("Bullets"), this);
    m_pFontSubscriptButton = new CTriStateButton(GetTranslatedNSString("Subscript"), this);
    m_pFontSuperscriptButton = new CTriStateButton(GetTranslatedNSString("Superscript"), this);
    m_pFontBoldButton->setToolTip(GetTranslatedNSString("Bold"));
    m_pFontItalicButton->setToolTip(GetTranslatedNSString("Italic"));
    m_pFontUnderlineButton->setToolTip(GetTranslatedNSString("Underline"));

    for (QWidget* control : std::initializer_list<QWidget*>{
             m_pFontFamilyBox, m_pFontSizeBox, m_pFontColorButton, m_pFontBoldButton, m_pFontItalicButton,
             m_pFontUnderlineButton, m_pFontAlignLeftButton, m_pFontAlignCenterButton, m_pFontAlignRightButton,
             m_pFontBulletListButton, m_pFontSubscriptButton, m_pFontSuperscriptButton}) {
        control->setFocusPolicy(Qt::NoFocus);
        layout->addWidget(control);
    }
    m_pFontFamilyBox->view()->installEventFilter(this);
    m_pFontSizeBox->view()->installEventFilter(this);

    connect(m_pFontFamilyBox, qOverload<int>(&QComboBox::activated), this, &CRichEditToolBar::OnFontFamilyChange);
    connect(m_pFontSizeBox, qOverload<int>(&QComboBox::activated), this, &CRichEditToolBar::OnFontSizeChange);
    connect(m_pFontColorButton, &QToolButton::clicked, this, &CRichEditToolBar::OnColorText);
    connect(m_pFontBoldButton, &CTriStateButton::pressedWithState, this, &CRichEditToolBar::OnBold);
    connect(m_pFontItalicButton, &CTriStateButton::pressedWithState, this, &CRichEditToolBar::OnItalic);
    connect(m_pFontUnderlineButton, &CTriStateButton::pressedWithState, this, &CRichEditToolBar::OnUnderline);
    connect(m_pFontAlignLeftButton, &CTriStateButton::pressedWithState, this, &CRichEditToolBar::OnJustifyLeft);
    connect(m_pFontAlignCenterButton, &CTriStateButton::pressedWithState, this, &CRichEditToolBar::OnJustifyCenter);
    connect(m_pFontAlignRightButton, &CTriStateButton::pressedWithState, this, &CRichEditToolBar::OnJustifyRight);
    connect(m_pFontBulletListButton, &CTriStateButton::pressedWithState, this, &CRichEditToolBar::OnBulletText);
    connect(m_pFontSubscriptButton, &CTriStateButton::pressedWithState, this, &CRichEditToolBar::OnSubscript);
    connect(m_pFontSuperscriptButton, &CTriStateButton::pressedWithState, this, &CRichEditToolBar::OnSuperscript);

    // The list is built for scale 1.0 whatever was there before.
    m_fTextZoom = 0.0f;
    updateFontSizes(1.0f);
    m_fTextZoom = 1.0f;

    adjustSize();
    g_pSharedToolBar = this;
    IRichEditToolBar::SetSharedToolBar(this);
}

CRichEditToolBar::~CRichEditToolBar()
{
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
    if (watched == m_pFontFamilyBox->view() || watched == m_pFontSizeBox->view()) {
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
    if (shown)
        activateWindow();
}

void CRichEditToolBar::updateFontSizes(float scale)
{
    if (scale == m_fTextZoom)
        return;
    m_pFontSizeBox->clear();
    m_FontSizeList = std::make_unique<CFontSizeList>(scale);
    for (int i = 0; i < m_FontSizeList->GetCount(); ++i)
        m_pFontSizeBox->addItem(QString::number(m_FontSizeList->GetScaledFontSize(i)));
    m_pFontSizeBox->insertItem(0, QString());
}

void CRichEditToolBar::connectToTextView(CVantricaRichEditCtrl* view, float textZoom)
{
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
    if (m_pView != nullptr)
        m_pView->disconnect(this);
    m_pView = nullptr;
}

void CRichEditToolBar::updateUI()
{
    if (m_pView == nullptr)
        return;
    CFontInfo font;
    int32_t alignment = RichTextAlignNatural;
    bool alignmentMixed = false;
    int32_t listStyle = 0;
    bool listStyleMixed = false;
    CVantricaRichEditHelper::GetFormattingFromRange(m_pView, m_pView->GetSelectedRange(), &font, &alignment,
                                                    &alignmentMixed, &listStyle, &listStyleMixed);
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
    m_bIsUpdatingTheUI = true;
    bool canBold = true, canItalic = true;
    if (font.m_mask & kMaskFace) {
        const QString face = QStringFromAtl(font.m_face);
        const int index = m_pFontFamilyBox->findText(face, Qt::MatchFixedString);
        if (index >= 0)
            m_pFontFamilyBox->setCurrentIndex(index);
        else
            m_pFontFamilyBox->setEditText(face);
        const auto [bold, italic] = m_familyFaces(face);
        canBold = bold;
        canItalic = italic;
    } else {
        m_pFontFamilyBox->setCurrentIndex(0);
    }

    if (font.m_mask & kMaskSize) {
        const double shown = static_cast<double>(font.m_size) * static_cast<double>(m_fTextZoom);
        const QString text =
            std::isfinite(shown) && std::fabs(shown) < 1.0e9 ? QString::number(static_cast<int>(shown)) : QString();
        // A size rounded differently in the list shows no selection.
        m_pFontSizeBox->setCurrentIndex(text.isEmpty() ? -1 : m_pFontSizeBox->findText(text));
    } else {
        m_pFontSizeBox->setCurrentIndex(0);
    }

    auto show = [](CTriStateButton* button, bool enabled, bool on) {
        button->setEnabled(enabled);
        button->setState(enabled && on ? CTriStateButton::On : CTriStateButton::Off);
    };
    show(m_pFontBoldButton, canBold, (font.m_mask & kMaskBold) != 0 && font.m_bold);
    show(m_pFontItalicButton, canItalic, (font.m_mask & kMaskItalic) != 0 && font.m_italic);
    show(m_pFontUnderlineButton, true, (font.m_mask & kMaskUnderline) != 0 && font.m_underline);

    if (font.m_mask & kMaskColour) {
        const COLORREF colour = font.m_colour;
        m_fontColor = QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
    } else {
        m_fontColor = Qt::black;
    }
    m_pFontColorButton->setStyleSheet(QStringLiteral("color: %1").arg(m_fontColor.name()));

    m_pFontAlignLeftButton->setState(CTriStateButton::Off);
    m_pFontAlignCenterButton->setState(CTriStateButton::Off);
    m_pFontAlignRightButton->setState(CTriStateButton::Off);
    if (validAlign) {
        if (textAlign == RichTextAlignNatural)
            textAlign = QGuiApplication::layoutDirection() == Qt::RightToLeft ? RichTextAlignRight : RichTextAlignLeft;
        if (textAlign == RichTextAlignLeft)
            m_pFontAlignLeftButton->setState(CTriStateButton::On);
        else if (textAlign == RichTextAlignRight)
            m_pFontAlignRightButton->setState(CTriStateButton::On);
        else if (textAlign == RichTextAlignCenter)
            m_pFontAlignCenterButton->setState(CTriStateButton::On);
    }
    m_pFontBulletListButton->setState(validListStyle && listStyle != 0 ? CTriStateButton::On : CTriStateButton::Off);

    m_pFontSubscriptButton->setState(CTriStateButton::Off);
    m_pFontSuperscriptButton->setState(CTriStateButton::Off);
    if (font.m_superscript)
        m_pFontSuperscriptButton->setState(CTriStateButton::On);
    else if (font.m_subscript)
        m_pFontSubscriptButton->setState(CTriStateButton::On);
    m_bIsUpdatingTheUI = false;
}

bool CRichEditToolBar::IsActive() const
{
    return !m_bIsConnectingToTextView && !m_bIsUpdatingTheUI && m_pView != nullptr;
}

void CRichEditToolBar::ApplyRecord(const CHARFORMAT2& record)
{
    CVantricaRichEditHelper::ApplyFormattingToRange(m_pView, m_pView->GetSelectedRange(), record);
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
    const QString face = m_pFontFamilyBox->currentText();
    CHARFORMAT2 record = EmptyRecord(kMaskFace);
    PutCharFormatFace(
        record, std::u16string_view(reinterpret_cast<const char16_t*>(face.utf16()), static_cast<size_t>(face.size())));
    ApplyRecord(record);
}

void CRichEditToolBar::OnFontSizeChange()
{
    if (!IsActive() || m_fTextZoom <= 0.0f)
        return;
    bool ok = false;
    const double number = m_pFontSizeBox->currentText().trimmed().toDouble(&ok);
    // Typed text that is no size changes nothing.
    if (!ok || !(number > 0.0) || number > 10000.0)
        return;
    CHARFORMAT2 record = EmptyRecord(kMaskSize);
    record.yHeight = static_cast<int32_t>(number * 20.0 / static_cast<double>(m_fTextZoom));
    ApplyRecord(record);
}

void CRichEditToolBar::OnBold()
{
    if (IsActive())
        ApplyFormat(kMaskBold, m_pFontBoldButton->state() == CTriStateButton::On ? kMaskBold : 0);
}

void CRichEditToolBar::OnItalic()
{
    if (IsActive())
        ApplyFormat(kMaskItalic, m_pFontItalicButton->state() == CTriStateButton::On ? kMaskItalic : 0);
}

void CRichEditToolBar::OnUnderline()
{
    if (IsActive())
        ApplyFormat(kMaskUnderline, m_pFontUnderlineButton->state() == CTriStateButton::On ? kMaskUnderline : 0);
}

void CRichEditToolBar::OnSubscript()
{
    if (IsActive())
        ApplyFormat(kMaskScript, m_pFontSubscriptButton->state() == CTriStateButton::On ? CFE_SUBSCRIPT : 0);
}

void CRichEditToolBar::OnSuperscript()
{
    if (IsActive())
        ApplyFormat(kMaskScript, m_pFontSuperscriptButton->state() == CTriStateButton::On ? CFE_SUPERSCRIPT : 0);
}

void CRichEditToolBar::ToggleBold(QObject*)
{
    m_pFontBoldButton->toggleState();
    OnBold();
}

void CRichEditToolBar::ToggleItalic(QObject*)
{
    m_pFontItalicButton->toggleState();
    OnItalic();
}

void CRichEditToolBar::ToggleUnderline(QObject*)
{
    m_pFontUnderlineButton->toggleState();
    OnUnderline();
}

void CRichEditToolBar::OnColorText()
{
    if (!IsActive() || m_pColorPanel == nullptr)
        return;
    removePopupWindow();
    const QColor rgb = m_fontColor.toRgb();
    const DWORD colour = static_cast<DWORD>(static_cast<int>(rgb.redF() * 255.0)) |
                         static_cast<DWORD>(static_cast<int>(rgb.greenF() * 255.0)) << 8 |
                         static_cast<DWORD>(static_cast<int>(rgb.blueF() * 255.0)) << 16;
    m_pColorPopup = m_pColorPanel->OpenColorPopup(tagCOLORPOPUP_COLORS::LineOnly(colour), this, QCursor::pos(),
                                                  [this](const CColorChoice& choice) { OnTextColorSelection(choice); });
}

void CRichEditToolBar::OnTextColorSelection(const CColorChoice& choice)
{
    const std::optional<int32_t> colour = choice.lineColor();
    if (!IsActive() || !colour)
        return;
    CHARFORMAT2 record = EmptyRecord(kMaskColour);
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
    if (!IsActive())
        return;
    m_pView->alignLeft();
    updateUI();
}

void CRichEditToolBar::OnJustifyCenter()
{
    if (!IsActive())
        return;
    m_pView->alignCenter();
    updateUI();
}

void CRichEditToolBar::OnJustifyRight()
{
    if (!IsActive())
        return;
    m_pView->alignRight();
    updateUI();
}

void CRichEditToolBar::OnBulletText()
{
    if (!IsActive())
        return;
    CRichTextRange replaced;
    CVantricaRichEditHelper::ApplyBulletingToRange(m_pView, m_pView->GetSelectedRange(),
                                                   m_pFontBulletListButton->state() == CTriStateButton::On ? 1 : 0,
                                                   replaced, false);
}
