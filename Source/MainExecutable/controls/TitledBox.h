// TitledBox: a sub-box of a properties panel: its title at the top in the
// title-bar font, optionally a line border round the rest, and its controls
// laid out from its bottom-left corner, y up, in the space under the title.
// The panels size such boxes by the width of their titles in that font.
#pragma once

#include <QString>
#include <QWidget>

class TitledBox : public QWidget
{
    Q_OBJECT

public:
    // The size of the title-bar font the boxes' titles are measured in.
    static constexpr int kTitleFontSize = 12;

    TitledBox(const QString& title, bool bordered, const QRect& frame, QWidget* parent);

    QString title() const { return m_title; }
    bool bordered() const { return m_bBordered; }
    // The height of the band the title takes at the top.
    int titleHeight() const;

    // The title-bar font of size 12, and the width of a text in it.
    static QFont TitleFont();
    static int TitleWidth(const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_title;
    bool m_bBordered;
};
