// TextPropertyPanel: the panel of the properties window in which the user
// sets the font of text objects or of the text tool: the family, the size,
// and bold, italic and underline. The window hands the panel its font
// description; the panel shows it, writes each change straight into it,
// marks the changed field in the description's mask and tells the window.
// Loading a description clears its mask, so that afterwards the mask holds
// only what the user changed.
//
// The family and size pull-downs are titled pull-downs of their own whose
// menu item 0 is the face: never listed, it carries the current choice's
// text, which the button shows. Families are the font catalogue's, sorted
// without regard to case; sizes those of the font size list.
//
// The panel lays itself out from its bottom-left corner, y up, in points.
#pragma once

#include "controls/TitledPullDown.h"

#include <QWidget>

#include <memory>

class CFontInfo;
class CFontSizeList;
class IPropertyDialog;
class KXFontCatalogue;
class QCheckBox;
class QFrame;
class QLabel;
class TitledBox;

class TextPropertyPanel : public QWidget
{
    Q_OBJECT

public:
    // The description's mask bits the panel sets.
    static constexpr uint32_t kMaskBold = 0x00000001u;
    static constexpr uint32_t kMaskItalic = 0x00000002u;
    static constexpr uint32_t kMaskUnderline = 0x00000004u;
    static constexpr uint32_t kMaskCharSet = 0x08000000u;
    static constexpr uint32_t kMaskFace = 0x20000000u;
    static constexpr uint32_t kMaskSize = 0x80000000u;
    // The narrowest check box.
    static constexpr int kMinimumCheckBoxWidth = 70;

    explicit TextPropertyPanel(const QRect& frame, QWidget* parent = nullptr);
    ~TextPropertyPanel() override;

    // The families and faces to offer (the system's when none is set); the
    // catalogue stays the caller's and must outlive the panel. Set before
    // the panel is built.
    void setFontCatalogue(const KXFontCatalogue* catalogue) { m_pCatalogue = catalogue; }

    // Builds the panel and loads the window's description into it. Returns
    // the panel's height.
    int createTextPropertyPanel(CFontInfo* font, IPropertyDialog* window);
    // The window previews another object: loads its description. Sends
    // nothing.
    void resetTextProperties(CFontInfo* font);

    // The pull-downs' actions: only an item of that menu counts.
    void nameMenuItemAction(QObject* sender);
    void sizeMenuItemAction(QObject* sender);
    // The check boxes' actions.
    void onBoldClicked();
    void onItalicClicked();
    void onUnderlineClicked();

    // The order of the family names: without regard to case.
    static bool stringSort(const QString& a, const QString& b);

    // The family and size pull-downs.
    const CTitledPullDown& names() const { return m_names; }
    const CTitledPullDown& sizes() const { return m_sizes; }

    // The controls, for tests.
    TitledBox* fontStyleBox() const { return m_fontStyleBox; }
    QCheckBox* boldCheckBox() const { return m_boldCheckBox; }
    QCheckBox* italicCheckBox() const { return m_ItalicCheckBox; }
    QCheckBox* underlineCheckBox() const { return m_underlineCheckBox; }
    QLabel* title() const { return m_title; }
    QFrame* separator() const { return m_separator; }

private:
    void addFontStyleBox(int panelHeight);
    void addFontNameBox(int panelHeight);
    void addFontSizeBox(int panelHeight);
    QCheckBox* addCheckBox(const QString& label, int x, int width, void (TextPropertyPanel::*action)());
    void setPropertiesAccordingToFontInfo();
    void setBoldAndItalicForCurrentFont();
    // Sets or clears flag by the check box's state (a mixed state leaves
    // it), marks bit and tells the window.
    void checkBoxClicked(const QCheckBox* box, bool& flag, uint32_t bit);
    const KXFontCatalogue& catalogue();

    IPropertyDialog* m_pWindow = nullptr;
    TitledBox* m_fontStyleBox = nullptr;
    QCheckBox* m_boldCheckBox = nullptr;
    QCheckBox* m_ItalicCheckBox = nullptr;
    QCheckBox* m_underlineCheckBox = nullptr;
    CTitledPullDown m_names;
    CTitledPullDown m_sizes;
    QFrame* m_separator = nullptr;
    QLabel* m_title = nullptr;
    // The frame (x, y up, width, height) the next box is made with.
    QRect m_curLocation;
    // The window's description: written here, owned there.
    CFontInfo* m_FontInfo = nullptr;
    std::unique_ptr<CFontSizeList> m_FontSizeList;
    const KXFontCatalogue* m_pCatalogue = nullptr;
    std::unique_ptr<KXFontCatalogue> m_systemCatalogue;
};
