/*
 * Gives a progress window made of an icon, a line of text, a bar and a Cancel button, built on
 * first use. Each accessor and setter calls Build first, so the window can be set up in any order
 * before showWindow. Pressing Cancel sets the flag that m_bCancelPressed points to, if one is set.
 * The window is deleted with the delegate.
 */
#include "docwindow/document/ProgressDelegate.h"

#include "docwindow/ToolWindow.h"
#include "shell/LocalizedWindow.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>

namespace {

constexpr int kWindowWidth = 360;

} // namespace

ProgressDelegate::ProgressDelegate(QObject* parent) : QObject(parent)
{
}

ProgressDelegate::~ProgressDelegate()
{
    delete m_progressWindow.data();
}

void ProgressDelegate::Build()
{
    // The window is built only once; later calls reuse the same widgets.
    if (m_progressWindow != nullptr)
        return;
    QWidget* window = NewToolWindow(QStringLiteral("progressWindow"), QString());
    auto* icon = new QLabel(window);
    icon->setObjectName(QStringLiteral("staticIcon"));
    // Without an application icon, the style's standard file icon is shown at 32 by 32.
    const QIcon picture = QApplication::windowIcon().isNull()
                              ? window->style()->standardIcon(QStyle::SP_FileIcon)
                              : QApplication::windowIcon();
    icon->setPixmap(picture.pixmap(32, 32));
    auto* text = new QLabel(window);
    text->setObjectName(QStringLiteral("staticText"));
    // Plain text shows a file name containing markup characters literally.
    text->setTextFormat(Qt::PlainText);
    QProgressBar* bar = NewNamedBar(QStringLiteral("progress1"), window);
    QPushButton* cancel = NewNamedButton(QStringLiteral("Cancel"), QStringLiteral("btnCancel"), window);
    connect(cancel, &QPushButton::clicked, this, &ProgressDelegate::cancelPressed);
    auto* right = new QVBoxLayout;
    right->addWidget(text);
    right->addWidget(bar);
    auto* top = new QHBoxLayout;
    top->addWidget(icon, 0, Qt::AlignTop);
    top->addLayout(right, 1);
    auto* layout = new QVBoxLayout(window);
    layout->addLayout(top);
    layout->addLayout(NewButtonRow(cancel));
    // The width is fixed at 360; the height follows the layout.
    window->setFixedWidth(kWindowWidth);
    m_progressWindow = window;
    m_btnCancel = cancel;
    m_progress1 = bar;
    m_staticIcon = icon;
    m_staticText = text;
}

QWidget* ProgressDelegate::window()
{
    Build();
    return m_progressWindow;
}

QLabel* ProgressDelegate::text()
{
    Build();
    return m_staticText;
}

QProgressBar* ProgressDelegate::progress()
{
    Build();
    return m_progress1;
}

QPushButton* ProgressDelegate::cancelButton()
{
    Build();
    return m_btnCancel;
}

void ProgressDelegate::showWindow()
{
    QWidget* shown = window();
    TranslateSelf(shown);
    CentreOnScreen(shown);
    // In front, but the keyboard stays with the document windows: the
    // window has nothing to type into.
    shown->setAttribute(Qt::WA_ShowWithoutActivating);
    // The window is translated and centred before it is shown.
    ShowNow(shown);
}

void ProgressDelegate::hideWindow()
{
    if (m_progressWindow != nullptr)
        m_progressWindow->hide();
}

void ProgressDelegate::setTitle(const QString& title)
{
    window()->setWindowTitle(title);
}

void ProgressDelegate::setCancelText(const QString& text)
{
    cancelButton()->setText(text);
    // The button is repainted at once, so the new text appears even while the event loop is busy.
    RepaintNow(m_btnCancel);
}

void ProgressDelegate::setCancelVisible(bool visible)
{
    cancelButton()->setVisible(visible);
}

void ProgressDelegate::setWindowText(const QString& text)
{
    this->text()->setText(text);
    RepaintNow(m_staticText);
}

void ProgressDelegate::setRangeLower(int lower, int upper)
{
    progress()->setRange(lower, upper);
}

void ProgressDelegate::setPos(int position)
{
    // Past either end the bar stands at that end (Qt would ignore it).
    QProgressBar* bar = progress();
    // With a range of 0 to 100, setPos(150) shows 100 and setPos(-5) shows 0.
    bar->setValue(std::clamp(position, bar->minimum(), bar->maximum()));
    RepaintNow(m_progress1);
}

void ProgressDelegate::setProgressVisible(bool visible)
{
    QProgressBar* bar = progress();
    // A range of 5 to 5 becomes 5 to 6. Turning the bar off does not hide it: the 0 to 0 range
    // shows it as a moving bar.
    if (visible) {
        // A range of nothing is Qt's moving bar; a determinate one needs
        // at least one step.
        if (bar->maximum() <= bar->minimum())
            bar->setRange(bar->minimum(), bar->minimum() + 1);
    } else {
        bar->setRange(0, 0);
    }
    RepaintNow(bar);
}

void ProgressDelegate::cancelPressed()
{
    // Without a flag pointer, pressing Cancel has no effect.
    if (m_bCancelPressed != nullptr)
        *m_bCancelPressed = 1;
}
