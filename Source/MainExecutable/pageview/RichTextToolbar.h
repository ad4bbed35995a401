// CRichEditToolBar: the floating format panel of in-place text editing:
// font family and size, bold, italic, underline, text colour, alignment,
// bullets, subscript and superscript. One panel serves the application;
// the editing session connects it to its edit control. It reads the format
// of the control's selection after every selection or typing-attribute
// change and applies the user's choices to the selection.
//
// The panel is a tool window that never takes the keyboard, so the text
// keeps the focus, except while the list of a combo box is open.
#pragma once

#include "drawing/CharFormat2.h"
#include "pageengine/FontSizeList.h"
#include "pageview/ColorPanel.h"
#include "pageview/VantricaRichEditCtrl.h"

#include <QPointer>
#include <QToolButton>
#include <QWidget>

#include <functional>
#include <memory>
#include <utility>

class CFontInfo;
class QComboBox;
class QFontComboBox;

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

class CRichEditToolBar : public QWidget, public IRichEditToolBar
{
    Q_OBJECT

public:
    // Whether a family has a bold face and an italic one.
    using FamilyFaces = std::function<std::pair<bool, bool>(const QString& family)>;

    // The panel; it becomes the shared one. colours opens the colour
    // pop-up (none: the colour button does nothing); faces examines the
    // families (none: the system's font database).
    explicit CRichEditToolBar(IColorPanel* colours = nullptr, FamilyFaces faces = {});
    ~CRichEditToolBar() override;

    static CRichEditToolBar* sharedToolBar();

    void connectToTextView(CVantricaRichEditCtrl* view, float textZoom);
    void disconnectFromTextView();
    CVantricaRichEditCtrl* textView() const { return m_pView; }
    float textZoom() const { return m_fTextZoom; }

    // Reads the format at the selection and sets the controls.
    void updateUI();
    // Sets the controls from a format read from the text.
    void updateUIWithValues(const CFontInfo& font, int32_t textAlign, bool validAlign, int32_t listStyle,
                            bool validListStyle);

    // IRichEditToolBar: the edit control's Format menu.
    void ToggleBold(QObject* sender) override;
    void ToggleItalic(QObject* sender) override;
    void ToggleUnderline(QObject* sender) override;
    bool IsBold() const override { return m_pFontBoldButton->state() == CTriStateButton::On; }
    bool CanBold() const override { return m_pFontBoldButton->isEnabled(); }
    bool IsItalic() const override { return m_pFontItalicButton->state() == CTriStateButton::On; }
    bool CanItalic() const override { return m_pFontItalicButton->isEnabled(); }
    bool IsUnderline() const override { return m_pFontUnderlineButton->state() == CTriStateButton::On; }
    bool CanUnderline() const override { return m_pFontUnderlineButton->isEnabled(); }

    // The controls, for the session and for tests.
    QFontComboBox* fontFamilyBox() const { return m_pFontFamilyBox; }
    QComboBox* fontSizeBox() const { return m_pFontSizeBox; }
    CTriStateButton* boldButton() const { return m_pFontBoldButton; }
    CTriStateButton* italicButton() const { return m_pFontItalicButton; }
    CTriStateButton* underlineButton() const { return m_pFontUnderlineButton; }
    CTriStateButton* alignLeftButton() const { return m_pFontAlignLeftButton; }
    CTriStateButton* alignCenterButton() const { return m_pFontAlignCenterButton; }
    CTriStateButton* alignRightButton() const { return m_pFontAlignRightButton; }
    CTriStateButton* bulletButton() const { return m_pFontBulletListButton; }
    CTriStateButton* subscriptButton() const { return m_pFontSubscriptButton; }
    CTriStateButton* superscriptButton() const { return m_pFontSuperscriptButton; }
    QColor fontColor() const { return m_fontColor; }
    const CFontSizeList& fontSizeList() const { return *m_FontSizeList; }
    // Whether the panel may take the keyboard: only while a list is open.
    bool canBecomeKeyWindow() const { return m_bComboListIsShown; }

public slots:
    void OnFontFamilyChange();
    void OnFontSizeChange();
    void OnBold();
    void OnItalic();
    void OnUnderline();
    // Opens the colour pop-up for the text colour at the pointer; its
    // choice comes back to OnTextColorSelection.
    void OnColorText();
    void OnTextColorSelection(const CColorChoice& choice);
    // Closes and frees the colour pop-up, if one is open.
    void removePopupWindow();
    void OnJustifyLeft();
    void OnJustifyCenter();
    void OnJustifyRight();
    void OnBulletText();
    void OnSubscript();
    void OnSuperscript();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void updateFontSizes(float scale);
    bool IsActive() const;
    void ApplyFormat(uint32_t mask, uint32_t effects);
    void ApplyRecord(const CHARFORMAT2& record);
    void SetComboListShown(bool shown);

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
    IColorPanel* m_pColorPanel;
    std::unique_ptr<QWidget> m_pColorPopup;
    FamilyFaces m_familyFaces;
    QPointer<CVantricaRichEditCtrl> m_pView;
    QColor m_fontColor = Qt::black;
    float m_fTextZoom = 0.0f;
    bool m_bIsConnectingToTextView = false;
    bool m_bIsUpdatingTheUI = false;
    std::unique_ptr<CFontSizeList> m_FontSizeList;
    bool m_bComboListIsShown = false;
};
