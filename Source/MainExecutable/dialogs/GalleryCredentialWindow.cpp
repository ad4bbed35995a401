/*
 * Builds the credential dialog by hand at fixed coordinates. The constructor creates every child
 * with the dialog as its parent, takes each text from the gallery's display resources, wires the
 * buttons and both Return keys to accept or reject, and fixes the focus and tab order. The icon,
 * title, message and labels are placed once; the two fields and the two buttons are placed only in
 * resizeEvent, offset by how much wider the window is than kWidth.
 */
#include "dialogs/GalleryCredentialWindow.h"

#include "gallery/display/GalleryDisplayResources.h"
#include "gallery/GalleryGlobals.h"
#include "shell/QtText.h"

#include <QApplication>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>

namespace {

// Every visible text comes from the gallery's display resources, looked up by its enum.
QString GalleryText(eGalleryString value)
{
    return QStringFromAtl(CGalleryGlobals::GetDisplayResources().GetString(value));
}

// Makes a static, non-selectable, frameless, transparent label anchored top-left, so wrapped text
// starts at the frame's top edge.
QLabel* MakeCredentialLabel(QWidget* parent, const QString& text)
{
    auto* label = new QLabel(text, parent);
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    label->setFrameShape(QFrame::NoFrame);
    label->setAutoFillBackground(false);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

// The layout at the content size, top-left origin; the fields' right
// margin and the buttons' distance from the right edge are kept when the
// window widens.
constexpr QRect kIconFrame(18, 17, 62, 62);
constexpr QRect kTitleFrame(85, 17, 244, 17);
constexpr QRect kMessageFrame(85, 42, 244, 59);
constexpr QRect kUserNameLabelFrame(88, 109, 244, 13);
constexpr QRect kUserNameFrame(85, 130, 244, 22);
constexpr QRect kPasswordLabelFrame(85, 160, 244, 13);
constexpr QRect kPasswordFrame(85, 181, 244, 22);
constexpr QRect kOkFrame(253, 219, 82, 32);
constexpr QRect kCancelFrame(171, 219, 82, 32);

} // namespace

CGalleryCredentialWindow::CGalleryCredentialWindow(QWidget* parent)
    : QDialog(parent)
    , m_icon(new QLabel(this))
    , m_title(MakeCredentialLabel(this, GalleryText(eGalleryStringPasswordRequired)))
    , m_message(MakeCredentialLabel(this, GalleryText(eGalleryStringCredentialsNeeded)))
    , m_userNameLabel(MakeCredentialLabel(this, GalleryText(eGalleryStringUsername)))
    , m_userName(new QLineEdit(this))
    , m_passwordLabel(MakeCredentialLabel(this, GalleryText(eGalleryStringPassword)))
    , m_password(new QLineEdit(this))
    , m_ok(new QPushButton(GalleryText(eGalleryStringOK), this))
    , m_cancel(new QPushButton(GalleryText(eGalleryStringCancel), this))
{
    setWindowTitle(GalleryText(eGalleryStringPasswordRequired));
    // Renders the application's icon at the icon frame's 62 by 62 size, then scales it to fill the
    // label.
    m_icon->setPixmap(QApplication::windowIcon().pixmap(kIconFrame.size()));
    m_icon->setScaledContents(true);
    m_message->setWordWrap(true);
    m_password->setEchoMode(QLineEdit::Password);
    // OK is the default button, so Return also presses it when focus is elsewhere; Cancel never
    // becomes the default, even when it has focus.
    m_ok->setDefault(true);
    m_ok->setAutoDefault(true);
    m_cancel->setAutoDefault(false);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Return in either field confirms; Escape cancels (QDialog's own key).
    connect(m_userName, &QLineEdit::returnPressed, this, &QDialog::accept);
    connect(m_password, &QLineEdit::returnPressed, this, &QDialog::accept);
    // The icon and the labels take no focus, which leaves only the two fields and the two buttons
    // in the Tab loop.
    for (QWidget* focusless : {static_cast<QWidget*>(m_icon), static_cast<QWidget*>(m_title),
                               static_cast<QWidget*>(m_message), static_cast<QWidget*>(m_userNameLabel),
                               static_cast<QWidget*>(m_passwordLabel)})
        focusless->setFocusPolicy(Qt::NoFocus);
    m_ok->setFocusPolicy(Qt::StrongFocus);
    m_cancel->setFocusPolicy(Qt::StrongFocus);
    setTabOrder(m_userName, m_password);
    setTabOrder(m_password, m_ok);
    setTabOrder(m_ok, m_cancel);
    // Linking Cancel back to the user name makes Tab wrap around the loop.
    setTabOrder(m_cancel, m_userName);
    // The content size is also the smallest size, so the grown width in resizeEvent is never
    // negative.
    setMinimumSize(kWidth, kHeight);
    resize(kWidth, kHeight);
    m_icon->setGeometry(kIconFrame);
    m_title->setGeometry(kTitleFrame);
    m_message->setGeometry(kMessageFrame);
    m_userNameLabel->setGeometry(kUserNameLabelFrame);
    m_passwordLabel->setGeometry(kPasswordLabelFrame);
    m_userName->setFocus();
}

void CGalleryCredentialWindow::setProposedUserName(const QString& userName)
{
    m_userName->setText(userName);
}

QString CGalleryCredentialWindow::userName() const
{
    return m_userName->text();
}

QString CGalleryCredentialWindow::password() const
{
    return m_password->text();
}

void CGalleryCredentialWindow::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // Width beyond the 346-point design: at 400 wide, grown is 54, so the fields become 298 wide
    // and OK moves from x 253 to 307.
    const int grown = width() - kWidth;
    m_userName->setGeometry(kUserNameFrame.adjusted(0, 0, grown, 0));
    m_password->setGeometry(kPasswordFrame.adjusted(0, 0, grown, 0));
    m_ok->setGeometry(kOkFrame.translated(grown, 0));
    m_cancel->setGeometry(kCancelFrame.translated(grown, 0));
}

void CGalleryCredentialWindow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Each showing starts with the caret in the user name field.
    m_userName->setFocus(Qt::OtherFocusReason);
}
