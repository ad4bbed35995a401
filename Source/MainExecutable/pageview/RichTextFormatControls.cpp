/*
 * Builds the format panel's row of controls and shows a text format on them. The constructor makes
 * each control a child of the panel, adds it to one horizontal layout and stops it taking focus.
 * SetFontSizes must fill the size box before ShowFormat can find a size in it. ShowFormat reads
 * the CFontInfo mask field by field: a face or size outside the mask selects the blank first entry
 * of its box, and bold, italic and underline outside it leave their buttons off. Bold and italic
 * are enabled only when the family lookup reports such a face.
 */
#include "pageview/RichTextFormatControls.h"

#include "drawing/RichText.h"
#include "drawing/TextProperties.h"
#include "pageview/ColorSwatches.h"
#include "shell/Localization.h"
#include "shell/QtText.h"

#include <QComboBox>
#include <QFontComboBox>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPixmap>
#include <QStringListModel>

#include <algorithm>
#include <cmath>

namespace {

// A family has a bold (italic) face when any of its styles is bold (italic). A family the database
// does not know has no styles, so both come back false and ShowFormat disables both buttons.
std::pair<bool, bool> SystemFamilyFaces(const QString& family)
{
    bool bold = false, italic = false;
    for (const QString& style : QFontDatabase::styles(family)) {
        bold = bold || QFontDatabase::bold(family, style);
        italic = italic || QFontDatabase::italic(family, style);
    }
    return {bold, italic};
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
    // A mixed button is unchecked; apart from m_state, this property is the widget's only mark of
    // the mixed state.
    setProperty("mixed", state == Mixed);
}

CRichTextFormatControls::CRichTextFormatControls(QWidget& panel, FamilyFaces faces)
    : m_familyFaces(faces ? std::move(faces) : FamilyFaces(SystemFamilyFaces))
{
    auto* layout = new QHBoxLayout(&panel);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(2);

    m_pFontFamilyBox = new QFontComboBox(&panel);
    // The families sorted regardless of case, an empty entry first (for a
    // selection of several families).
    if (auto* model = qobject_cast<QStringListModel*>(m_pFontFamilyBox->model())) {
        QStringList families = model->stringList();
        std::sort(families.begin(), families.end(),
                  [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
        // The blank entry at index 0 is what ShowFormat selects when the face is outside the mask.
        families.prepend(QString());
        model->setStringList(families);
    }
    m_pFontSizeBox = new QComboBox(&panel);
    m_pFontSizeBox->setEditable(true);
    // The text colour as the colour buttons show it, one swatch; the
    // button's own name is its tip.
    m_pFontColorButton = new QToolButton(&panel);
    m_pFontColorButton->setText(GetTranslatedNSString("Color"));
    m_pFontColorButton->setToolTip(GetTranslatedNSString("Color"));
    m_pFontColorButton->setToolButtonStyle(Qt::ToolButtonIconOnly);
    m_pFontColorButton->setIconSize(kColorButtonSize);
    // This also sets m_fontColor to black, so the colour shown and the colour reported agree
    // before any format is shown.
    ShowColor(Qt::black);
    m_pFontBoldButton = new CTriStateButton(GetTranslatedNSString("B"), &panel);
    m_pFontItalicButton = new CTriStateButton(GetTranslatedNSString("I"), &panel);
    m_pFontUnderlineButton = new CTriStateButton(GetTranslatedNSString("U"), &panel);
    m_pFontAlignLeftButton = new CTriStateButton(GetTranslatedNSString("Left"), &panel);
    m_pFontAlignCenterButton = new CTriStateButton(GetTranslatedNSString("Center"), &panel);
    m_pFontAlignRightButton = new CTriStateButton(GetTranslatedNSString("Right"), &panel);
    m_pFontBulletListButton = new CTriStateButton(GetTranslatedNSString("Bullets"), &panel);
    m_pFontSubscriptButton = new CTriStateButton(GetTranslatedNSString("Subscript"), &panel);
    m_pFontSuperscriptButton = new CTriStateButton(GetTranslatedNSString("Superscript"), &panel);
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
}

void CRichTextFormatControls::ShowColor(const QColor& colour)
{
    m_fontColor = colour;
    m_pFontColorButton->setIcon(QPixmap::fromImage(
        ColorSwatches::Picture(kColorButtonSize, ColorSwatches::kOutlineOnly, colour, QColor(Qt::transparent))));
}

void CRichTextFormatControls::SetFontSizes(float scale)
{
    // Clearing removes the blank entry as well. It is inserted again at index 0 after the sizes,
    // so a list of three sizes gives four entries: the blank one, then the three sizes.
    m_pFontSizeBox->clear();
    // Each call replaces the previous list with one built for the new scale.
    m_FontSizeList = std::make_unique<CFontSizeList>(scale);
    for (int i = 0; i < m_FontSizeList->GetCount(); ++i)
        m_pFontSizeBox->addItem(QString::number(m_FontSizeList->GetScaledFontSize(i)));
    m_pFontSizeBox->insertItem(0, QString());
}

void CRichTextFormatControls::ShowFormat(const CFontInfo& font, float textZoom, int32_t textAlign, bool validAlign,
                                         int32_t listStyle, bool validListStyle)
{
    bool canBold = true, canItalic = true;
    if (font.m_mask & CFM_FACE) {
        const QString face = QStringFromAtl(font.m_face);
        // MatchFixedString compares without regard to case, so a stored face spelled in another
        // case still selects the listed family. A face not in the list is shown as edit text
        // instead.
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

    if (font.m_mask & CFM_SIZE) {
        // The size is scaled by the text zoom and then truncated, not rounded. For example, 12 at
        // zoom 1.5 shows 18, and 10 at zoom 1.25 gives 12.5 and shows 12.
        const double shown = static_cast<double>(font.m_size) * static_cast<double>(textZoom);
        // An infinite, NaN or very large product gives empty text instead of an int conversion out
        // of range. That selects index -1, which shows no size.
        const QString text =
            std::isfinite(shown) && std::fabs(shown) < 1.0e9 ? QString::number(static_cast<int>(shown)) : QString();
        // A size rounded differently in the list shows no selection.
        m_pFontSizeBox->setCurrentIndex(text.isEmpty() ? -1 : m_pFontSizeBox->findText(text));
    } else {
        m_pFontSizeBox->setCurrentIndex(0);
    }

    // A disabled button is always shown off, even when the format has that trait.
    auto show = [](CTriStateButton* button, bool enabled, bool on) {
        button->setEnabled(enabled);
        button->setState(enabled && on ? CTriStateButton::On : CTriStateButton::Off);
    };
    show(m_pFontBoldButton, canBold, (font.m_mask & CFM_BOLD) != 0 && font.m_bold);
    show(m_pFontItalicButton, canItalic, (font.m_mask & CFM_ITALIC) != 0 && font.m_italic);
    show(m_pFontUnderlineButton, true, (font.m_mask & CFM_UNDERLINE) != 0 && font.m_underline);

    // Only the low 24 bits of the COLORREF are kept; the top byte is dropped before conversion.
    ShowColor((font.m_mask & CFM_COLOR) != 0 ? ColorSwatches::FromCOLORREF(font.m_colour & 0xFFFFFFu)
                                             : QColor(Qt::black));

    m_pFontAlignLeftButton->setState(CTriStateButton::Off);
    m_pFontAlignCenterButton->setState(CTriStateButton::Off);
    m_pFontAlignRightButton->setState(CTriStateButton::Off);
    if (validAlign) {
        // Natural alignment follows the application's layout direction: right for right-to-left,
        // left otherwise.
        if (textAlign == RichTextAlignNatural)
            textAlign = QGuiApplication::layoutDirection() == Qt::RightToLeft ? RichTextAlignRight : RichTextAlignLeft;
        // Any other alignment value, or an alignment that is not valid, leaves all three buttons
        // off.
        if (textAlign == RichTextAlignLeft)
            m_pFontAlignLeftButton->setState(CTriStateButton::On);
        else if (textAlign == RichTextAlignRight)
            m_pFontAlignRightButton->setState(CTriStateButton::On);
        else if (textAlign == RichTextAlignCenter)
            m_pFontAlignCenterButton->setState(CTriStateButton::On);
    }
    // Bullets show on for any nonzero list style, but only when that style is valid.
    m_pFontBulletListButton->setState(validListStyle && listStyle != 0 ? CTriStateButton::On : CTriStateButton::Off);

    m_pFontSubscriptButton->setState(CTriStateButton::Off);
    m_pFontSuperscriptButton->setState(CTriStateButton::Off);
    // Superscript takes precedence when both flags are set, so at most one of the two buttons is
    // on.
    if (font.m_superscript)
        m_pFontSuperscriptButton->setState(CTriStateButton::On);
    else if (font.m_subscript)
        m_pFontSubscriptButton->setState(CTriStateButton::On);
}
