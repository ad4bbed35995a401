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
#include "pageview/ColorPanel.h"
#include "pageview/RichTextFormatControls.h"
#include "pageview/VantricaRichEditCtrl.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <utility>

class CFontInfo;

class CRichEditToolBar : public QWidget, public IRichEditToolBar
{
    Q_OBJECT

public:
    using FamilyFaces = CRichTextFormatControls::FamilyFaces;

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
    bool IsBold() const override { return m_controls->boldButton()->state() == CTriStateButton::On; }
    bool CanBold() const override { return m_controls->boldButton()->isEnabled(); }
    bool IsItalic() const override { return m_controls->italicButton()->state() == CTriStateButton::On; }
    bool CanItalic() const override { return m_controls->italicButton()->isEnabled(); }
    bool IsUnderline() const override { return m_controls->underlineButton()->state() == CTriStateButton::On; }
    bool CanUnderline() const override { return m_controls->underlineButton()->isEnabled(); }

    // The controls, for the session and for tests.
    CRichTextFormatControls& controls() { return *m_controls; }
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
    // A style button's format: its effect when the button is on, none when
    // it is off or mixed.
    void ApplyButtonFormat(const CTriStateButton& button, uint32_t mask, uint32_t effect);
    void ApplyRecord(const CHARFORMAT2& record);
    // An alignment of the edited text's paragraphs; then the panel follows.
    void Align(void (CVantricaRichEditCtrl::*align)());
    void SetComboListShown(bool shown);

    std::unique_ptr<CRichTextFormatControls> m_controls;
    IColorPanel* m_pColorPanel;
    std::unique_ptr<QWidget> m_pColorPopup;
    QPointer<CVantricaRichEditCtrl> m_pView;
    float m_fTextZoom = 0.0f;
    bool m_bIsConnectingToTextView = false;
    bool m_bIsUpdatingTheUI = false;
    bool m_bComboListIsShown = false;
};
