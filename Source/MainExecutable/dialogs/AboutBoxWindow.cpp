#include "dialogs/AboutBoxWindow.h"

#include "dialogs/AboutBuildInfo.h"
#include "shell/Localization.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QIcon>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The maker's contacts and the copyright warning. They are looked up by
// these English texts, so a translation may give a country's own office.
constexpr char kCompanyName[] = "ORVEL Learning Technologies";
constexpr char kCompanyAddress[] = "ORVEL Learning Technologies\n100 Example Street\nExample City, EX 00000";
constexpr char kCompanyPhones[] = "Telephone: +1 555 0100\nFax: +1 555 0101\nSupport: +1 555 0102";
constexpr char kCopyrightWarning[] =
    "This program is protected by copyright law and international treaties. Unauthorized reproduction or "
    "distribution of this program, or any portion of it, may result in severe civil and criminal penalties.";

// The window and its fields, in points.
constexpr int kWindowWidth = 520;
constexpr int kWindowHeight = 440;
constexpr int kFieldLeft = 20;
constexpr int kFieldWidth = 460;
constexpr int kIconSide = 64;

// Labels wrap and sit at the top left, so multi-line contact and warning texts flow downward
// inside their fixed boxes.
QLabel* NewLabel(QWidget* parent, int x, int y, int width, int height)
{
    auto* label = new QLabel(parent);
    label->setGeometry(x, y, width, height);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

// Read-only, so the licence and property texts can be scrolled but not edited.
QPlainTextEdit* NewTextView(QWidget* parent, int x, int y, int width, int height)
{
    auto* text = new QPlainTextEdit(parent);
    text->setGeometry(x, y, width, height);
    text->setReadOnly(true);
    return text;
}

} // namespace

AboutBoxWindow::AboutBoxWindow()
{
    setObjectName(QStringLiteral("AboutBox"));
    setFixedSize(kWindowWidth, kWindowHeight);
    m_tabView = new QTabWidget(this);
    // Pages are added with empty captions, and fill names the tabs later, so they stay blank until
    // it runs.
    QWidget* pages[4];
    for (int i = 0; i < 4; i++) {
        pages[i] = new QWidget();
        m_tabView->addTab(pages[i], QString());
    }
    // The product's name, icon and copyright warning stand on three tabs.
    const int titled[3] = {0, 2, 3};
    for (int i = 0; i < 3; i++) {
        QWidget* page = pages[titled[i]];
        m_iconView[i] = new QLabel(page);
        m_iconView[i]->setGeometry(kFieldLeft, 16, kIconSide, kIconSide);
        m_titleText[i] = new QLabel(page);
        // The title starts after the icon with a 16-point gap and is kTitleWidth wide, the width
        // fitTitleFont measures against.
        m_titleText[i]->setGeometry(kFieldLeft + kIconSide + 16, 28, kTitleWidth, 40);
        m_warnTitle[i] = NewLabel(page, kFieldLeft, 270, kFieldWidth, 20);
        m_warnString[i] = NewLabel(page, kFieldLeft, 292, kFieldWidth, 60);
    }
    m_descriptionText = NewLabel(pages[0], kFieldLeft, 96, kFieldWidth, 90);
    m_copyrightText = NewLabel(pages[0], kFieldLeft, 196, kFieldWidth, 60);
    m_textView = NewTextView(pages[1], 10, 10, kWindowWidth - 40, 340);
    m_propertyText = NewTextView(pages[2], kFieldLeft, 96, kFieldWidth, 160);
    m_addressTitleText = NewLabel(pages[3], kFieldLeft, 92, kFieldWidth, 20);
    m_addressText = NewLabel(pages[3], kFieldLeft, 114, kFieldWidth, 50);
    m_phoneNumber = NewLabel(pages[3], kFieldLeft, 166, kFieldWidth, 50);
    m_supportText = NewLabel(pages[3], kFieldLeft, 218, kFieldWidth, 20);
    m_betaEmailText = NewLabel(pages[3], kFieldLeft, 242, kFieldWidth, 20);
    // Kept to one line, so that adjustSize in showBetaContacts sizes it to the text's width and
    // the mail button can follow it.
    m_betaEmailText->setWordWrap(false);
    m_betaEmailText->hide();
    m_mailBtn = new QPushButton(pages[3]);
    // The mail button shares the beta label's row; showBetaContacts moves it past the label, and
    // otherwise the label stays hidden.
    m_mailBtn->setGeometry(kFieldLeft, 240, 260, 22);
    m_websiteBtn = new QPushButton(pages[3]);
    m_websiteBtn->setGeometry(kFieldLeft, 242 + 22, 340, 22);

    m_closeBtn = new QPushButton(this);
    m_closeBtn->setDefault(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tabView);
    layout->addWidget(m_closeBtn, 0, Qt::AlignRight);
}

QLabel* AboutBoxWindow::titleText(int tab) const
{
    // Slots map to tabs 0, 2 and 3, so titleText(1) is tab 2's title; any index outside 0 to 2
    // gives null.
    return tab >= 0 && tab < 3 ? m_titleText[tab] : nullptr;
}

void AboutBoxWindow::fill(const tagABOUT_BOX_TEXTS& texts, const CAboutBuildInfo& build, const QString& licence,
                          const QString& property)
{
    m_tabView->setTabText(0, GetTranslatedNSString("Description"));
    m_tabView->setTabText(1, GetTranslatedNSString("License"));
    m_tabView->setTabText(2, GetTranslatedNSString("Intellectual Property"));
    m_tabView->setTabText(3, GetTranslatedNSString("Technical Support"));

    m_addressTitleText->setText(GetTranslatedNSString(kCompanyName));
    m_addressText->setText(GetTranslatedNSString(kCompanyAddress));
    m_phoneNumber->setText(GetTranslatedNSString(kCompanyPhones));
    for (int i = 0; i < 3; i++) {
        m_warnTitle[i]->setText(GetTranslatedNSString("Warning"));
        m_warnString[i]->setText(GetTranslatedNSString(kCopyrightWarning));
    }
    m_closeBtn->setText(GetTranslatedNSString("Close"));
    m_betaEmailText->setText(GetTranslatedNSString("E-mail:"));

    // Over the other windows, as a pop-up menu is.
    setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint);
    setWindowTitle(texts.title);
    styleLinks(build);

    for (QLabel* title : m_titleText)
        title->setText(texts.name);
    // Runs after the text is set; all three titles share the one size chosen.
    fitTitleFont(texts.name);

    const QIcon icon = QApplication::windowIcon();
    for (QLabel* view : m_iconView)
        view->setPixmap(icon.pixmap(kIconSide, kIconSide));

    m_descriptionText->setText(texts.description);
    m_copyrightText->setText(texts.copyright);
    // The version line formats the build's version and date, e.g. "Version 2.1 beta".
    m_supportText->setText(GetTranslatedFormat("Version %s %s", {build.Version(), build.Date()}));
    if (build.IsBeta())
        showBetaContacts();

    // The licence view takes the label font instead of the edit's default font.
    m_textView->setFont(m_supportText->font());
    m_textView->setPlainText(licence);
    m_propertyText->setPlainText(property);
    // Opens on the description tab.
    m_tabView->setCurrentIndex(0);
}

void AboutBoxWindow::fitTitleFont(const QString& name)
{
    // The name is measured in the font alone; the field keeps a margin.
    const qreal room = m_titleText[0]->width() - kTitleMargin;
    QFont font = QApplication::font();
    int size = kLargestTitleSize;
    // Tries 24 down to 9 and stops at the first size narrower than the room. A name still too wide
    // at 9 leaves the loop with 8, which is used untested. For example, a name 400 wide at 24 that
    // first fits at 19 gets 19.
    for (; size > kSmallestTitleSize; size--) {
        font.setPointSize(size);
        if (QFontMetricsF(font).horizontalAdvance(name) < room)
            break;
    }
    font.setPointSize(size);
    for (QLabel* title : m_titleText)
        title->setFont(font);
}

void AboutBoxWindow::styleLinks(const CAboutBuildInfo& build)
{
    QFont font = QApplication::font();
    // Two points smaller for the link look, e.g. 13 becomes 11; a font of 2 points or less keeps
    // its size.
    font.setPointSizeF(font.pointSizeF() > 2 ? font.pointSizeF() - 2 : font.pointSizeF());
    font.setUnderline(true);
    for (QPushButton* button : {m_mailBtn, m_websiteBtn}) {
        button->setFlat(true);
        button->setFont(font);
        // Flat, blue and left-aligned with no border, so each button reads as an underlined link
        // rather than a push button.
        button->setStyleSheet(QStringLiteral("QPushButton { color: blue; border: none; text-align: left; }"));
        button->setCursor(Qt::PointingHandCursor);
    }
    m_websiteBtn->setText(CAboutBuildInfo::SupportWebAddress());
    m_mailBtn->setText(build.MailAddress());
}

void AboutBoxWindow::showBetaContacts()
{
    m_websiteBtn->hide();
    m_phoneNumber->hide();
    m_betaEmailText->setText(GetTranslatedNSString((QStringLiteral("E-mail: ") + CAboutBuildInfo::BetaMailAddress())));
    m_betaEmailText->adjustSize();
    m_betaEmailText->show();
    const QRect frame = m_betaEmailText->geometry();
    // Places the mail link right after the label on the same row; a label at x 20 that is 150 wide
    // moves the button to x 170.
    m_mailBtn->move(frame.x() + frame.width(), frame.y());
}
