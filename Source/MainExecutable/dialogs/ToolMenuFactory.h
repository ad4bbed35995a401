// ToolMenuFactory: the menus of tool variants. One menu per tool kind (pen
// with the highlighters, creative pen, eraser, line, shapes, text) whose
// items show a picture of each predefined variant and make it the current
// tool; each time a menu is about to show, its pictures are drawn afresh by
// the variants themselves and the selected variant gets the check mark, so
// that a customised variant shows its new look. The factory also runs the
// dialog in which the user customises the variants of a kind, and hands
// the result to the tool manager only when the dialog was confirmed.
//
// Each window keeps a factory of its own; the menus it builds belong to the
// widget they are made for.
#pragma once

#include "foundation/AtlArray.h"
#include "foundation/AtlString.h"
#include "foundation/Rect.h"
#include "pageengine/PageEngineTypes.h"

#include <QImage>
#include <QObject>

class CAnnotationArray;
class CDrawingTool;
class CToolManager;
class ITempFileManager;
class KXImage;
class QAction;
class QApplication;
class QMenu;
class QWidget;
struct tagPROPERTYDIALOG_STRINGS;

// The tool manager as the menus use it.
class IToolMenuManager
{
public:
    virtual ~IToolMenuManager() = default;
    // Appends a copy of every predefined variant of the kind, in menu order;
    // the caller releases them.
    virtual void GetCopyOfToolsForMenu(TOOL tool, CAtlArray<CDrawingTool*>& tools) = 0;
    // The kind's selected variant; for the pen kind the highlighters follow
    // the pens.
    virtual int GetCurrentSelectedToolIndex(TOOL tool) = 0;
    // Makes the variant the current tool.
    virtual void OnToolSelectedFromMenu(TOOL tool, int index) = 0;
    // Variant i of the kind takes the parameters of object i.
    virtual void SetCustomizedTools(TOOL tool, CAnnotationArray& objects) = 0;
};

// The application's tool manager behind that interface.
class CToolManagerForMenus : public IToolMenuManager
{
public:
    explicit CToolManagerForMenus(CToolManager& tools) : m_tools(tools) {}

    void GetCopyOfToolsForMenu(TOOL tool, CAtlArray<CDrawingTool*>& tools) override;
    int GetCurrentSelectedToolIndex(TOOL tool) override;
    void OnToolSelectedFromMenu(TOOL tool, int index) override;
    void SetCustomizedTools(TOOL tool, CAnnotationArray& objects) override;

private:
    CToolManager& m_tools;
};

// The properties window run over the variants of one kind: fills changed
// with the edited objects in variant order and answers the index of the
// variant the user chose, or -1 when the user cancelled.
class IToolCustomizeDialog
{
public:
    virtual ~IToolCustomizeDialog() = default;
    virtual int DoCustomizeToolDialog(const CRect& rect, const CAtlString& title, CAnnotationArray& objects,
                                      CAnnotationArray& changed, KXImage* penIcon, KXImage* hilighterIcon,
                                      tagPROPERTYDIALOG_STRINGS& strings, QApplication* application,
                                      CAtlArray<KXImage*>& transparencyImages, ITempFileManager* manager) = 0;
};

// Appends the six pictures of the transparency steps, most opaque first
// ("Transparency_Fade1_32X32" to "Transparency_Fade6_32X32"); a picture the
// installation lacks is appended as null. The caller owns the pictures.
void CreateTransparentImageArray(CAtlArray<KXImage*>& images);

class ToolMenuFactory : public QObject
{
    Q_OBJECT

public:
    // The items of the menus and the kind each passes on.
    enum eSelection {
        kPenSelection,
        kHilighterSelection,
        kFancyPenSelection,
        kEraserSelection,
        kLineSelection,
        kShapesSelection,
        kTextSelection,
    };
    // The room beside a variant's own picture size for the check column.
    static constexpr int kPictureExtraWidth = 31;

    // tools is not owned and outlives the factory.
    explicit ToolMenuFactory(IToolMenuManager* tools, QObject* parent = nullptr);

    // The dialog the customise actions run; none (the start) leaves them
    // disabled. Not owned.
    void setCustomizeDialog(IToolCustomizeDialog* dialog) { m_customizeDialog = dialog; }
    bool canCustomize() const { return m_customizeDialog != nullptr; }

    // The menus: "Pen" (6 pens, a separator, 2 highlighters), "Creative
    // Pen" (7), "Eraser" (3), "Line" (8), "Shapes" (15), "Text" (6). Each
    // belongs to parent.
    QMenu* PenMenu(QWidget* parent);
    QMenu* FancyPenMenu(QWidget* parent);
    QMenu* EraserMenu(QWidget* parent);
    QMenu* LineMenu(QWidget* parent);
    QMenu* ShapesMenu(QWidget* parent);
    QMenu* TextMenu(QWidget* parent);

    // The selection an item of these menus makes, or -1 for any other.
    static int SelectionOf(const QAction* item);
    // The tool kind a selection passes on (the pen kind for highlighters).
    static TOOL KindOf(eSelection selection);
    // Makes the item's variant of the kind current.
    void SetToolForSelection(TOOL kind, QAction* item);
    // The item's variant: its place in its menu, past the pen menu's
    // separator for the highlighters, which follow the pens.
    static int GetTrueIndexOfMenuItem(TOOL kind, const QAction* item);
    // Gives a selection item its picture and check mark; an item without a
    // variant (the kind holds fewer) is hidden.
    void validateMenuItem(QAction* item);
    // The picture of the kind's variant at index, drawn by the variant into
    // a fresh image of its menu size plus the check column; null when there
    // is no such variant.
    QImage CreateToolMenuItem(TOOL kind, int index);

    // The customise actions.
    void penMenuCustomize() { invokeCustomizeDialogForTool(TOOL_PEN); }
    void lineMenuCustomize() { invokeCustomizeDialogForTool(TOOL_CONNECTOR); }
    void shapesMenuCustomize() { invokeCustomizeDialogForTool(TOOL_SHAPE); }
    void textMenuCustomize() { invokeCustomizeDialogForTool(TOOL_TEXT); }
    // Runs the customisation dialog over the kind's variants (the pens with
    // the highlighters for the pen kind) and applies what it answers.
    void invokeCustomizeDialogForTool(TOOL kind);
    // Hands the dialog's edited objects to the tool manager and makes the
    // chosen one current; the pen dialog's objects are split into pens and
    // highlighters.
    void setChangedProperties(CAnnotationArray& changed, TOOL kind, int index);

private:
    struct tagITEMS
    {
        eSelection selection;
        int count;
    };
    QMenu* BuildMenu(QWidget* parent, const char* title, std::initializer_list<tagITEMS> groups);
    // The copies of the kind's variants; for the pen kind the highlighters
    // follow the pens. The caller releases them.
    void CopyVariants(TOOL kind, CAtlArray<CDrawingTool*>& tools);

    IToolMenuManager* m_pTools;
    IToolCustomizeDialog* m_customizeDialog = nullptr;
};
