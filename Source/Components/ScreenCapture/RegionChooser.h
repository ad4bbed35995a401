// CRegionChooser: the frozen picture of the screens shown over them, on
// which the user drags the area to capture. A click (a drag of a few
// pixels at most) or Return takes the whole picture, Escape cancels. The
// window bypasses the window manager to lie over everything, and so takes
// the keyboard itself once it is shown.
#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QTimer>
#include <QWidget>

class CRegionChooser : public QWidget
{
    Q_OBJECT

public:
    // The picture and where the screens it shows lie (device-independent
    // pixels); the chooser covers that place.
    CRegionChooser(const QImage& picture, const QRect& screens, QWidget* parent = nullptr);

    // The picture's part under a rectangle of the chooser, in the picture's
    // own pixels.
    QRect PicturePart(const QRect& area) const;

signals:
    // The part of the picture chosen, in its pixels.
    void chosen(const QRect& part);
    void cancelled();

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QRect DraggedArea() const;
    void TakeKeyboard();

    QImage m_picture;
    QPoint m_start;
    QPoint m_end;
    bool m_bDragging = false;
    bool m_bDone = false;
    // The keyboard is taken once the window can be seen; until then the
    // window system refuses, and it is asked again a few times.
    QTimer m_keyboard;
    int m_keyboardTries = 0;
};
