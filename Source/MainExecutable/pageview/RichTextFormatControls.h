// CRichTextFormatControls: the controls of the floating format panel of
// in-place text editing (font family and size, text colour, bold, italic,
// underline, alignment, bullets, subscript and superscript), laid out in a
// row on the panel, and the showing of a format read from the text on them:
// the face and size chosen in the boxes, the buttons on, off or disabled
// (bold and italic where the family has no such face), and the text colour.
// None of the controls takes the keyboard.
#pragma once

#include "pageengine/FontSizeList.h"

#include <QColor>
#include <QSize>
#include <QString>
#include <QToolButton>

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

class CFontInfo;
class QComboBox;
class QFontComboBox;
class QWidget;

// A toggle button with a third, mixed state: pressing it turns an "on"
// button off and any other on.
class CTriStateButton : public QToolButton
{
    Q_OBJECT

public:
    enum eState { Off = 0, On = 1, Mixed = -1 };

    explicit CTriStateButton(const QString& text, QWidget* parent = nullptr);
    eState state() const { return m_state; }
    void setState(eState state);
    // Flips the state as a press does.
    void toggleState() { setState(m_state == On ? Off : On); }

signals:
    void pressedWithState();

private:
    eState m_state = Off;
};

class CRichTextFormatControls
{
public:
    // Whether a family has a bold face and an italic one.
    using FamilyFaces = std::function<std::pair<bool, bool>(const QString& family)>;

    // Makes the controls as children of the panel, in a row of its layout;
    // faces examines the families (none: the system's font database).
    CRichTextFormatControls(QWidget& panel, FamilyFaces faces);
    CRichTextFormatControls(const CRichTextFormatControls&) = delete;
    CRichTextFormatControls& operator=(const CRichTextFormatControls&) = delete;

    // Shows a format read from the text; sizes are shown at the text's zoom.
    void ShowFormat(const CFontInfo& font, float textZoom, int32_t textAlign, bool validAlign, int32_t listStyle,
                    bool validListStyle);
    // Fills the size box with the list of sizes at the scale.
    void SetFontSizes(float scale);

    QFontComboBox* fontFamilyBox() const { return m_pFontFamilyBox; }
    QComboBox* fontSizeBox() const { return m_pFontSizeBox; }
    QToolButton* colorButton() const { return m_pFontColorButton; }
    CTriStateButton* boldButton() const { return m_pFontBoldButton; }
    CTriStateButton* italicButton() const { return m_pFontItalicButton; }
    CTriStateButton* underlineButton() const { return m_pFontUnderlineButton; }
    CTriStateButton* alignLeftButton() const { return m_pFontAlignLeftButton; }
    CTriStateButton* alignCenterButton() const { return m_pFontAlignCenterButton; }
    CTriStateButton* alignRightButton() const { return m_pFontAlignRightButton; }
    CTriStateButton* bulletButton() const { return m_pFontBulletListButton; }
    CTriStateButton* subscriptButton() const { return m_pFontSubscriptButton; }
    CTriStateButton* superscriptButton() const { return m_pFontSuperscriptButton; }
    // The text colour shown (black where the text has none in common).
    QColor fontColor() const { return m_fontColor; }
    // The colour button's picture is of a colour button of this size.
    static constexpr QSize kColorButtonSize{24, 24};

private:
    // The colour on the colour button, as one swatch.
    void ShowColor(const QColor& colour);

    FamilyFaces m_familyFaces;
    QFontComboBox* m_pFontFamilyBox;
    QComboBox* m_pFontSizeBox;
    QToolButton* m_pFontColorButton;
    CTriStateButton* m_pFontBoldButton;
    CTriStateButton* m_pFontItalicButton;
    CTriStateButton* m_pFontUnderlineButton;
    CTriStateButton* m_pFontAlignLeftButton;
    CTriStateButton* m_pFontAlignCenterButton;
    CTriStateButton* m_pFontAlignRightButton;
    CTriStateButton* m_pFontBulletListButton;
    CTriStateButton* m_pFontSubscriptButton;
    CTriStateButton* m_pFontSuperscriptButton;
    QColor m_fontColor = Qt::black;
    std::unique_ptr<CFontSizeList> m_FontSizeList;
};
