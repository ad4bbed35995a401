// CDisplayFade: every screen fades to black and back around a switch of
// windows, so that the switch itself is never seen. Black frameless
// windows cover the screens; their opacity rises over the first half,
// during which the program waits (user input waits too), stays full until
// the event loop runs again, and falls over the second half while the
// program goes on. Without a compositor the windows are simply black for
// that time.
#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <vector>

class QRect;
class QVariantAnimation;

// A new black frameless window over the frame, above other windows, shown
// without ever taking the keyboard; the caller owns it.
QWidget* ShowBlackWindow(const QRect& frame, qreal opacity, Qt::WindowFlags extra = {});
// The windows of the list that have not been deleted yet, in its order.
std::vector<QWidget*> LiveWindows(const std::vector<QPointer<QWidget>>& windows);

class CDisplayFade : public QObject
{
    Q_OBJECT

public:
    // The two halves; tests set them to 0, which shows no windows at all.
    static int s_fadeOutMilliseconds;
    static int s_fadeInMilliseconds;

    explicit CDisplayFade(QObject* parent = nullptr) : QObject(parent) {}
    ~CDisplayFade() override;

    // Fades to black and waits for it; the way back starts at the next
    // turn of the event loop.
    void run();
    // The black windows shown now, one per screen.
    std::vector<QWidget*> windows() const;

private:
    void FadeBack();
    void SetOpacity(qreal opacity);
    void Finish();

    std::vector<QPointer<QWidget>> m_windows;
    QPointer<QVariantAnimation> m_fadeBack;
};
