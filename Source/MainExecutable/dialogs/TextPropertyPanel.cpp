/*
 * Builds the font panel: a title, a style box with bold, italic and underline check boxes, and
 * family and size pull-downs. All of them read from, and write to, the CFontInfo the window passes
 * in. Loading a description sets the controls only for the fields whose mask bits are set, then
 * clears the mask. From then on, each user change writes its field, sets its bit and calls the
 * window's changeFont. createTextPropertyPanel must run before anything else, since the other
 * methods use the window, font and size list it stores.
 */
#include "dialogs/TextPropertyPanel.h"

#include "controls/ControlDrawing.h"
#include "dialogs/PropertyDialogWindow.h"
#include "controls/TitledBox.h"
#include "drawing/KXFontCatalogue.h"
#include "drawing/MathUtilities.h"
#include "drawing/TextProperties.h"
#include "foundation/Check.h"
#include "pageengine/FontSizeList.h"
#include "shell/QtText.h"

#include <QAction>
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QToolButton>

#include <algorithm>

namespace {

// Where the boxes stand: the style box along the bottom, the name and size
// boxes above it, the title above them.
constexpr int kFontBoxLeft = 10;
constexpr int kStyleBoxWidthLess = 5;
constexpr int kStyleBoxHeight = 50;
constexpr int kChoiceRow = 58;
constexpr int kChoiceBoxHeight = 45;
constexpr double kNameBoxThirds = 1.4;
constexpr double kSizeBoxAtThirds = 1.8;
constexpr double kSizeBoxThirds = 0.5;
constexpr int kTitleRow = 110;
constexpr int kFontTitlePadding = 10;
// A box is at least as wide as its title and this much more.
constexpr int kTitleMargin = 10;
// The check boxes: their row, height, the room beside a label, and the
// gaps between them.
constexpr int kCheckBoxRow = 5;
constexpr int kCheckBoxHeight = 25;
constexpr int kCheckBoxLabelRoom = 30;
constexpr int kItalicGap = 20;
constexpr int kUnderlineGap = 28;
constexpr float kListScale = 1.0f;

} // namespace

TextPropertyPanel::TextPropertyPanel(const QRect& frame, QWidget* parent) : QWidget(parent)
{
    setGeometry(frame);
}

TextPropertyPanel::~TextPropertyPanel() = default;

const KXFontCatalogue& TextPropertyPanel::catalogue()
{
    // With no catalogue set, one is made on first use and owned by the panel; later calls reuse
    // it.
    if (m_pCatalogue == nullptr) {
        m_systemCatalogue = std::make_unique<KXFontCatalogue>();
        m_pCatalogue = m_systemCatalogue.get();
    }
    return *m_pCatalogue;
}

bool TextPropertyPanel::stringSort(const QString& a, const QString& b)
{
    // Ignores case, and is used with stable_sort, so families differing only in case keep the
    // catalogue's order.
    return QString::compare(a, b, Qt::CaseInsensitive) < 0;
}

int TextPropertyPanel::createTextPropertyPanel(CFontInfo* font, IPropertyDialog* window)
{
    VANTRICA_CHECK(font != nullptr && window != nullptr);
    m_pWindow = window;
    m_FontInfo = font;
    m_FontSizeList = std::make_unique<CFontSizeList>(kListScale);
    const int panelWidth = width();
    const double third = panelWidth / 3.0;

    // The title sets the height, which the layout from the bottom needs.
    QSize measured;
    m_title = ControlDrawing::CreateTitle(this, window->getFontPropertyString(), measured);
    // Everything is placed from the bottom, so the height must be known first. A title 16 high
    // gives a panel 126 high.
    const int panelHeight = kTitleRow + measured.height();
    // The top-left corner stays where the window put it.
    resize(panelWidth, panelHeight);

    m_curLocation = QRect(kFontBoxLeft, 0, panelWidth - kStyleBoxWidthLess, kStyleBoxHeight);
    addFontStyleBox(panelHeight);
    // For a panel 300 wide, a third is 100, so the name box is 140 wide at x 10, and the size box
    // is set at x 190.
    m_curLocation = QRect(kFontBoxLeft, kChoiceRow, static_cast<int>(third * kNameBoxThirds), kChoiceBoxHeight);
    addFontNameBox(panelHeight);
    m_curLocation = QRect(kFontBoxLeft + static_cast<int>(third * kSizeBoxAtThirds), kChoiceRow,
                          static_cast<int>(third * kSizeBoxThirds), kChoiceBoxHeight);
    addFontSizeBox(panelHeight);

    // The title sits 110 up from the panel's bottom, 10 wider than its measured text.
    m_title->setGeometry(ControlDrawing::FrameFromBottomLeft(0, kTitleRow, measured.width() + kFontTitlePadding,
                                                             measured.height(), panelHeight));
    m_separator = ControlDrawing::CreateRuleBesideTitle(this, *m_title);
    // Runs last, because it sets the check boxes and menus made above.
    setPropertiesAccordingToFontInfo();
    return panelHeight;
}

void TextPropertyPanel::addFontStyleBox(int panelHeight)
{
    m_fontStyleBox =
        new TitledBox(m_pWindow->getFontStyleNameString(), true,
                      ControlDrawing::FrameFromBottomLeft(m_curLocation.x(), m_curLocation.y(), m_curLocation.width(),
                                                          m_curLocation.height(), panelHeight),
                      this);
    const QString bold = m_pWindow->getBoldNameString();
    const QString italic = m_pWindow->getItalicNameString();
    const QString underline = m_pWindow->getUnderlineNameString();
    // Each check box is as wide as the widest label plus 30, and no narrower than the minimum. At
    // width 100, the boxes stand at 10, 120 and 228.
    int width = kMinimumCheckBoxWidth;
    for (const QString& label : {bold, italic, underline})
        width = std::max(width, TitledBox::TitleWidth(label) + kCheckBoxLabelRoom);
    m_boldCheckBox = addCheckBox(bold, kFontBoxLeft, width, &TextPropertyPanel::onBoldClicked);
    m_ItalicCheckBox = addCheckBox(italic, width + kItalicGap, width, &TextPropertyPanel::onItalicClicked);
    m_underlineCheckBox =
        addCheckBox(underline, 2 * width + kUnderlineGap, width, &TextPropertyPanel::onUnderlineClicked);
}

QCheckBox* TextPropertyPanel::addCheckBox(const QString& label, int x, int width, void (TextPropertyPanel::*action)())
{
    auto* box = new QCheckBox(label, m_fontStyleBox);
    // In the font its width was measured in.
    box->setFont(TitledBox::TitleFont());
    box->setGeometry(
        ControlDrawing::FrameFromBottomLeft(x, kCheckBoxRow, width, kCheckBoxHeight, m_fontStyleBox->height()));
    // Only the user's clicks are changes; loading a description sets the
    // state without sending.
    connect(box, &QCheckBox::clicked, this, [this, action] { (this->*action)(); });
    return box;
}

void TextPropertyPanel::addFontNameBox(int panelHeight)
{
    const QString label = m_pWindow->getFontNameString();
    // Widened to its title plus 10 when the layout gives less.
    const int width = std::max(m_curLocation.width(), TitledBox::TitleWidth(label) + kTitleMargin);
    m_names.build(this, label,
                  ControlDrawing::FrameFromBottomLeft(m_curLocation.x(), m_curLocation.y(), width,
                                                      m_curLocation.height(), panelHeight));
    std::vector<QString> families;
    // The catalogue's families are listed case-insensitively sorted.
    for (const CAtlString& family : catalogue().Families())
        families.push_back(QStringFromAtl(family));
    std::stable_sort(families.begin(), families.end(), &TextPropertyPanel::stringSort);
    for (const QString& family : families)
        m_names.addChoice(family, this, [this](QObject* item) { nameMenuItemAction(item); });
}

void TextPropertyPanel::addFontSizeBox(int panelHeight)
{
    const QString label = m_pWindow->getFontSizeString();
    // As wide as its title, whatever the layout gave it.
    const int width = TitledBox::TitleWidth(label) + kTitleMargin;
    // The size box ignores the width the layout gave it.
    m_sizes.build(this, label,
                  ControlDrawing::FrameFromBottomLeft(m_curLocation.x(), m_curLocation.y(), width,
                                                      m_curLocation.height(), panelHeight));
    QString widest;
    for (int i = 0; i < m_FontSizeList->GetCount(); ++i) {
        const QString size = QString::number(m_FontSizeList->GetScaledFontSize(i));
        m_sizes.addChoice(size, this, [this](QObject* item) { sizeMenuItemAction(item); });
        // The widest entry is the one with the most characters, not the most pixels.
        if (size.size() > widest.size())
            widest = size;
    }
    // Sized to fit its widest entry.
    QToolButton* button = m_sizes.button();
    // The widest entry is shown only while the size hint is taken, then the face is put back; the
    // height stays fixed.
    const QString face = button->text();
    button->setText(widest);
    button->resize(button->sizeHint().width(), CTitledPullDown::kPullDownHeight);
    button->setText(face);
}

void TextPropertyPanel::resetTextProperties(CFontInfo* font)
{
    // Before createTextPropertyPanel the window is null, so nothing happens.
    if (font == nullptr || m_pWindow == nullptr)
        return;
    m_FontInfo = font;
    setPropertiesAccordingToFontInfo();
}

void TextPropertyPanel::setPropertiesAccordingToFontInfo()
{
    // A face or size the menus lack leaves the face as it was.
    if ((m_FontInfo->m_mask & kMaskFace) != 0)
        IgnoreResult(m_names.select(QStringFromAtl(m_FontInfo->m_face)), "an uninstalled family is not shown");
    if ((m_FontInfo->m_mask & kMaskSize) != 0) {
        // The stored size is multiplied by the list's scale and converted with ClampToInt. At
        // scale 1 and size 12, the menu entry "12" is sought.
        const double scaled = static_cast<double>(m_FontInfo->m_size) * m_FontSizeList->GetScale();
        IgnoreResult(m_sizes.select(QString::number(ClampToInt<int32_t>(scaled))), "a size off the list is not shown");
    }
    // Whether bold and italic can be chosen is recomputed from the family whatever the mask holds;
    // their checked state follows the mask.
    setBoldAndItalicForCurrentFont();
    if ((m_FontInfo->m_mask & kMaskUnderline) != 0)
        m_underlineCheckBox->setChecked(m_FontInfo->m_underline);
    // From now on the mask records the user's changes only.
    m_FontInfo->m_mask = 0;
}

void TextPropertyPanel::setBoldAndItalicForCurrentFont()
{
    bool anyBold = false;
    bool anyItalic = false;
    // A face with no members in the catalogue, such as an uninstalled one, disables both boxes.
    for (const KXFontCatalogue::Member& member : catalogue().MembersOfFamily(m_FontInfo->m_face)) {
        anyBold = anyBold || member.bold;
        anyItalic = anyItalic || member.italic;
    }
    const auto setUp = [this](QCheckBox* box, bool offered, uint32_t bit, bool flag) {
        if (!offered) {
            // The description keeps its flag; the family cannot show it.
            box->setChecked(false);
            box->setEnabled(false);
            return;
        }
        box->setEnabled(true);
        // With the bit clear, the box keeps whatever state it already shows.
        if ((m_FontInfo->m_mask & bit) != 0)
            box->setChecked(flag);
    };
    setUp(m_boldCheckBox, anyBold, kMaskBold, m_FontInfo->m_bold);
    setUp(m_ItalicCheckBox, anyItalic, kMaskItalic, m_FontInfo->m_italic);
}

void TextPropertyPanel::nameMenuItemAction(QObject* sender)
{
    const int k = m_names.newChoice(sender);
    // A negative index changes nothing and tells the window nothing.
    if (k < 0)
        return;
    m_names.take(k);
    m_FontInfo->m_face = AtlStringFromQ(qobject_cast<QAction*>(sender)->text());
    // A family change also marks the character set as changed.
    m_FontInfo->m_mask |= kMaskFace | kMaskCharSet;
    m_pWindow->changeFont();
    // Bold and italic are offered again for the new family; the font's flags stay as they were.
    setBoldAndItalicForCurrentFont();
}

void TextPropertyPanel::sizeMenuItemAction(QObject* sender)
{
    const int k = m_sizes.newChoice(sender);
    if (k < 0)
        return;
    m_sizes.take(k);
    const QString size = qobject_cast<QAction*>(sender)->text();
    // The entry's text is read as a number and unscaled; -1 leaves the stored size alone.
    const int unscaled = m_FontSizeList->UnScaleFontSize(size.toInt());
    if (unscaled != -1)
        m_FontInfo->m_size = static_cast<float>(unscaled);
    // Marked even when the list could not give the size back.
    m_FontInfo->m_mask |= kMaskSize;
    m_pWindow->changeFont();
}

void TextPropertyPanel::checkBoxClicked(const QCheckBox* box, bool& flag, uint32_t bit)
{
    switch (box->checkState()) {
    case Qt::Checked:
        flag = true;
        break;
    case Qt::Unchecked:
        flag = false;
        break;
    // A partly checked state leaves the flag alone, yet the bit is still set and the window told.
    default:
        break;
    }
    m_FontInfo->m_mask |= bit;
    m_pWindow->changeFont();
}

void TextPropertyPanel::onBoldClicked()
{
    checkBoxClicked(m_boldCheckBox, m_FontInfo->m_bold, kMaskBold);
}

void TextPropertyPanel::onItalicClicked()
{
    checkBoxClicked(m_ItalicCheckBox, m_FontInfo->m_italic, kMaskItalic);
}

void TextPropertyPanel::onUnderlineClicked()
{
    checkBoxClicked(m_underlineCheckBox, m_FontInfo->m_underline, kMaskUnderline);
}
