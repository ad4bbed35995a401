// TextPropertyPanel: the panel of the properties window in which the user
// sets the font of text objects or of the text tool: the family, the size,
// and bold, italic and underline. The window hands the panel its font
// description; the panel shows it, writes each change straight into it,
// marks the changed field in the description's mask and tells the window.
// Loading a description clears its mask, so that afterwards the mask holds
// only what the user changed.
//
// The family and size pull-downs are tool buttons with a menu whose item 0
// is the face: never listed, it carries the current choice's text, which
// the button shows. Families are the font catalogue's, sorted without
// regard to case; sizes those of the font size list.
//
// The panel lays itself out from its bottom-left corner, y up, in points.
#pragma once

#include <QWidget>

#include <memory>

class CFontInfo;
class CFontSizeList;
class IPropertyDialog;
class KXFontCatalogue;
class QAction;
class QCheckBox;
class QFrame;
class QLabel;
class QMenu;
class QToolButton;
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

    int curFontName() const { return m_iCurFontName; }
    int curFontSize() const { return m_iCurFontSize; }

    // The controls, for tests.
    TitledBox* fontNameBox() const { return m_fontNameBox; }
    TitledBox* fontSizeBox() const { return m_fontSizeBox; }
    TitledBox* fontStyleBox() const { return m_fontStyleBox; }
    QCheckBox* boldCheckBox() const { return m_boldCheckBox; }
    QCheckBox* italicCheckBox() const { return m_ItalicCheckBox; }
    QCheckBox* underlineCheckBox() const { return m_underlineCheckBox; }
    QToolButton* fontNameCombo() const { return m_fontNameCombo; }
    QToolButton* fontSizeCombo() const { return m_fontSizeCombo; }
    QMenu* nameMenu() const { return m_nameMenu; }
    QMenu* sizeMenu() const { return m_sizeMenu; }
    QLabel* title() const { return m_title; }
    QFrame* separator() const { return m_separator; }

private:
    void addFontStyleBox(int panelHeight);
    void addFontNameBox(int panelHeight);
    void addFontSizeBox(int panelHeight);
    // A pull-down filling the bottom of box, with the face as item 0.
    QToolButton* addPullDown(TitledBox* box, QMenu*& menu);
    QAction* addMenuItem(QMenu* menu, const QString& title, void (TextPropertyPanel::*action)(QObject* sender));
    QCheckBox* addCheckBox(const QString& label, int x, int width, void (TextPropertyPanel::*action)());
    void setPropertiesAccordingToFontInfo();
    void setSelectionForMenu(QMenu* menu, const QString& text);
    void setBoldAndItalicForCurrentFont();
    // Item 0 takes the title and the button shows it.
    static void setFace(QToolButton* combo, QMenu* menu, const QString& title);
    // Sets or clears flag by the check box's state (a mixed state leaves
    // it), marks bit and tells the window.
    void checkBoxClicked(const QCheckBox* box, bool& flag, uint32_t bit);
    const KXFontCatalogue& catalogue();

    IPropertyDialog* m_pWindow = nullptr;
    TitledBox* m_fontNameBox = nullptr;
    TitledBox* m_fontSizeBox = nullptr;
    TitledBox* m_fontStyleBox = nullptr;
    QCheckBox* m_boldCheckBox = nullptr;
    QCheckBox* m_ItalicCheckBox = nullptr;
    QCheckBox* m_underlineCheckBox = nullptr;
    QToolButton* m_fontNameCombo = nullptr;
    QToolButton* m_fontSizeCombo = nullptr;
    QMenu* m_nameMenu = nullptr;
    QMenu* m_sizeMenu = nullptr;
    QFrame* m_separator = nullptr;
    QLabel* m_title = nullptr;
    // The frame (x, y up, width, height) the next box is made with.
    QRect m_curLocation;
    // The window's description: written here, owned there.
    CFontInfo* m_FontInfo = nullptr;
    std::unique_ptr<CFontSizeList> m_FontSizeList;
    // The menu items of the current family and size; item 1 until one is
    // found.
    int m_iCurFontName = 1;
    int m_iCurFontSize = 1;
    const KXFontCatalogue* m_pCatalogue = nullptr;
    std::unique_ptr<KXFontCatalogue> m_systemCatalogue;
};
