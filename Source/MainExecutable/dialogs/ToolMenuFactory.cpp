/*
 * Builds the tool-variant menus and runs the customisation dialog, working only through the
 * IToolMenuManager it is given. BuildMenu makes empty checkable items, each tagged with its
 * selection. Each time a menu is about to show, validateMenuItem asks the manager for fresh copies
 * of the kind's variants and has the variant at the item's index draw itself into an image. It
 * hides items that have no variant and checks the selected one. A triggered item maps its menu
 * position to a variant index and hands it to the manager. Customising turns the variants into
 * prototypes and runs the dialog; unless the dialog is cancelled, the edited objects go back to
 * the manager, with pens split from highlighters.
 */
#include "dialogs/ToolMenuFactory.h"

#include "annotations/AnnotationArray.h"
#include "controls/ControlDrawing.h"
#include "dialogs/PropertyDialogStrings.h"
#include "drawing/KXGraphicsContext.h"
#include "drawing/KXImage.h"
#include "foundation/Check.h"
#include "foundation/OrvelResourceManager.h"
#include "pageengine/DrawingTool.h"
#include "pageengine/ToolManager.h"
#include "shell/Localization.h"

#include <QApplication>
#include <QMenu>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleOption>

#include <memory>
#include <string>

namespace {

// Which selection an item makes, kept on the item.
constexpr const char* kSelectionProperty = "toolMenuSelection";
// The pen menu's separator: the highlighters follow it.
constexpr int kPenMenuSeparator = 6;
// The item places of the highlighters, past the pens and the separator.
constexpr int kHilighterMenuStart = kPenMenuSeparator + 1;
// The customisation dialog's rectangle.
const CRect kCustomizeRect(100, 100, 700, 500);
// Six pictures, named Transparency_Fade1_32X32 to Transparency_Fade6_32X32, which
// CreateTransparentImageArray loads.
constexpr int kTransparencySteps = 6;

// The variants' pictures at their own size: a menu's style would shrink an
// item's icon to its small icon size. The item keeps its icon, drawn beside
// the check column at the size the picture has.
class CToolMenuStyle : public QProxyStyle
{
public:
    // Widens a pictured item by the picture's width on top of what the style gives the item
    // without its icon, and makes it at least 2 taller than the picture; e.g. a 131x20 picture on
    // an item the style makes 80x22 gives 211x22.
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override
    {
        const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
        // Separators, other contents and items without an icon keep the style's own size.
        if (type != CT_MenuItem || item == nullptr || item->icon.isNull())
            return QProxyStyle::sizeFromContents(type, option, size, widget);
        const QSize picture = PictureSize(*item);
        QStyleOptionMenuItem bare(*item);
        bare.icon = QIcon();
        const QSize base = QProxyStyle::sizeFromContents(type, &bare, size, widget);
        return QSize(base.width() + picture.width(), std::max(base.height(), picture.height() + 2));
    }

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override
    {
        const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
        if (element != CE_MenuItem || item == nullptr || item->icon.isNull()) {
            QProxyStyle::drawControl(element, option, painter, widget);
            return;
        }
        // The highlight and the check mark as the style draws them, then
        // the picture after the check column.
        QStyleOptionMenuItem bare(*item);
        bare.icon = QIcon();
        QProxyStyle::drawControl(element, &bare, painter, widget);
        const QSize picture = PictureSize(*item);
        // The picture starts 4 past the check column, taken as the widest icon the menu reports
        // but never less than 20: with maxIconWidth 0 it starts 24 in.
        const int left = item->rect.left() + std::max(item->maxIconWidth, 20) + 4;
        const int top = item->rect.top() + (item->rect.height() - picture.height()) / 2;
        painter->drawPixmap(QRect(QPoint(left, top), picture), item->icon.pixmap(picture));
    }

private:
    static QSize PictureSize(const QStyleOptionMenuItem& item)
    {
        const QList<QSize> sizes = item.icon.availableSizes();
        // The first size the icon lists; the icons made here come from one pixmap, so this is that
        // pixmap's size, and an empty icon gives an invalid size.
        return sizes.isEmpty() ? QSize() : sizes.front();
    }
};

// A PNG picture of the installation, named without its extension, or null.
KXImage* LoadBundlePicture(const char* name)
{
    IOrvelResourceManager* resources = CResourceManagerFactory::GetResourceManager();
    if (resources == nullptr)
        return nullptr;
    // The resources are looked up by their whole file name.
    const std::string file = std::string(name) + ".png";
    // E.g. "Toolbar_Pen_16x16" is looked up as "Toolbar_Pen_16x16.png".
    const CAtlString path = resources->GetTranslatedResourcePath(file.c_str(), "png");
    // A resource the installation lacks comes back as its bare name.
    if (path.IsEmpty() || path[0] != u'/')
        return nullptr;
    // The caller owns the image; the callers here hold it in a unique_ptr or in CPictures.
    return KXImage::FromFile(path);
}

// Releases the tool copies when it goes.
struct CToolCopies
{
    CToolCopies() = default;
    CToolCopies(const CToolCopies&) = delete;
    CToolCopies& operator=(const CToolCopies&) = delete;
    // Each copy appended to tools is released here, so an early return from the function holding
    // the copies leaks none.
    ~CToolCopies()
    {
        for (size_t i = 0; i < tools.GetCount(); ++i)
            tools[i]->Release();
    }
    CAtlArray<CDrawingTool*> tools;
};

// Deletes the pictures when it goes.
struct CPictures
{
    CPictures() = default;
    CPictures(const CPictures&) = delete;
    CPictures& operator=(const CPictures&) = delete;
    ~CPictures()
    {
        // Null entries, appended for missing pictures, are harmless to delete.
        for (size_t i = 0; i < images.GetCount(); ++i)
            delete images[i];
    }
    CAtlArray<KXImage*> images;
};

// The caption's untranslated text; other kinds give null, which leaves the caption empty.
const char* CustomizeTitle(TOOL kind)
{
    switch (kind) {
    case TOOL_PEN:
        return "Customize Pens and Highlighters";
    case TOOL_CONNECTOR:
        return "Customize Lines";
    case TOOL_SHAPE:
        return "Customize Shapes";
    case TOOL_TEXT:
        return "Customize Text";
    default:
        return nullptr;
    }
}

} // namespace

// --------------------------------------------------------------- the tools

void CToolManagerForMenus::GetCopyOfToolsForMenu(TOOL tool, CAtlArray<CDrawingTool*>& tools)
{
    // Each of these methods only forwards to the application's tool manager.
    m_tools.GetCopyOfToolsForMenu(tool, tools);
}

int CToolManagerForMenus::GetCurrentSelectedToolIndex(TOOL tool)
{
    return m_tools.GetCurrentSelectedToolIndex(tool);
}

void CToolManagerForMenus::OnToolSelectedFromMenu(TOOL tool, int index)
{
    m_tools.OnToolSelectedFromMenu(tool, index);
}

void CToolManagerForMenus::SetCustomizedTools(TOOL tool, CAnnotationArray& objects)
{
    m_tools.SetCustomizedTools(tool, objects);
}

void CreateTransparentImageArray(CAtlArray<KXImage*>& images)
{
    // Six entries in step order, null ones included, so entry i always belongs to step i + 1.
    for (int step = 1; step <= kTransparencySteps; ++step) {
        const std::string name = "Transparency_Fade" + std::to_string(step) + "_32X32";
        images.Add(LoadBundlePicture(name.c_str()));
    }
}

// ------------------------------------------------------------------ menus

ToolMenuFactory::ToolMenuFactory(IToolMenuManager* tools, QObject* parent) : QObject(parent), m_pTools(tools)
{
    // Every menu action and picture goes through this manager, so a null one is checked here.
    VANTRICA_CHECK(tools != nullptr);
}

QMenu* ToolMenuFactory::PenMenu(QWidget* parent)
{
    // Six pen items, a separator, then two highlighter items: nine actions, with the separator at
    // position 6 as GetTrueIndexOfMenuItem expects.
    return BuildMenu(parent, "Pen", {{kPenSelection, kPenMenuSeparator}, {kHilighterSelection, 2}});
}

QMenu* ToolMenuFactory::FancyPenMenu(QWidget* parent)
{
    return BuildMenu(parent, "Creative Pen", {{kFancyPenSelection, 7}});
}

QMenu* ToolMenuFactory::EraserMenu(QWidget* parent)
{
    return BuildMenu(parent, "Eraser", {{kEraserSelection, 3}});
}

QMenu* ToolMenuFactory::LineMenu(QWidget* parent)
{
    return BuildMenu(parent, "Line", {{kLineSelection, 8}});
}

QMenu* ToolMenuFactory::ShapesMenu(QWidget* parent)
{
    return BuildMenu(parent, "Shapes", {{kShapesSelection, 15}});
}

QMenu* ToolMenuFactory::TextMenu(QWidget* parent)
{
    return BuildMenu(parent, "Text", {{kTextSelection, 6}});
}

QMenu* ToolMenuFactory::BuildMenu(QWidget* parent, const char* title, std::initializer_list<tagITEMS> groups)
{
    auto* menu = new QMenu(GetTranslatedNSString(title), parent);
    // Parenting the style to the menu makes it go with the menu, since setStyle does not take
    // ownership of it.
    auto* style = new CToolMenuStyle();
    style->setParent(menu);
    menu->setStyle(style);
    bool first = true;
    for (const tagITEMS& group : groups) {
        if (!first)
            menu->addSeparator();
        first = false;
        for (int i = 0; i < group.count; ++i) {
            // Items start without text or picture; validateMenuItem fills them in when the menu
            // opens.
            QAction* item = menu->addAction(QString());
            item->setProperty(kSelectionProperty, static_cast<int>(group.selection));
            item->setCheckable(true);
            const TOOL kind = KindOf(group.selection);
            connect(item, &QAction::triggered, this, [this, kind, item]() { SetToolForSelection(kind, item); });
        }
    }
    // Fresh pictures and check marks every time the menu opens.
    connect(menu, &QMenu::aboutToShow, this, [this, menu]() {
        for (QAction* item : menu->actions())
            validateMenuItem(item);
    });
    return menu;
}

int ToolMenuFactory::SelectionOf(const QAction* item)
{
    // Separators and actions made elsewhere carry no selection property, so they give -1.
    const QVariant selection = item != nullptr ? item->property(kSelectionProperty) : QVariant();
    return selection.isValid() ? selection.toInt() : -1;
}

TOOL ToolMenuFactory::KindOf(eSelection selection)
{
    switch (selection) {
    case kPenSelection:
    case kHilighterSelection:
        return TOOL_PEN;
    case kFancyPenSelection:
        return TOOL_CREATIVE_PEN;
    case kEraserSelection:
        return TOOL_ERASER;
    case kLineSelection:
        return TOOL_CONNECTOR;
    case kShapesSelection:
        return TOOL_SHAPE;
    case kTextSelection:
        return TOOL_TEXT;
    }
    // Reached only for a value outside the enumeration.
    return TOOL_NONE;
}

int ToolMenuFactory::GetTrueIndexOfMenuItem(TOOL kind, const QAction* item)
{
    const QMenu* menu = item != nullptr ? qobject_cast<const QMenu*>(item->parent()) : nullptr;
    // The separator is an action of the menu, so it counts in the position; an item not parented
    // by a menu gives -1.
    const int position = menu != nullptr ? static_cast<int>(menu->actions().indexOf(item)) : -1;
    // Pen menu: positions 0 to 5 are pens 0 to 5 and position 6 is the separator; positions 7 and
    // 8 become 6 and 7, the highlighters' places after the pens in CopyVariants' order.
    if (kind == TOOL_PEN && position > kPenMenuSeparator)
        return position - 1;
    if (kind == TOOL_HIGHLIGHTER)
        return position - kHilighterMenuStart;
    return position;
}

void ToolMenuFactory::SetToolForSelection(TOOL kind, QAction* item)
{
    const int index = GetTrueIndexOfMenuItem(kind, item);
    // An item outside a menu selects nothing.
    if (index < 0)
        return;
    m_pTools->OnToolSelectedFromMenu(kind, index);
}

void ToolMenuFactory::validateMenuItem(QAction* item)
{
    const int selection = SelectionOf(item);
    if (selection < 0)
        return;
    const TOOL kind = KindOf(static_cast<eSelection>(selection));
    const int index = GetTrueIndexOfMenuItem(kind, item);
    // Each opening copies all of the kind's variants for every item, so a customised variant shows
    // its new look.
    const QImage picture = CreateToolMenuItem(kind, index);
    // The menus have the default numbers of items; a kind holding fewer
    // variants shows no item for the missing ones.
    item->setVisible(!picture.isNull());
    item->setIcon(picture.isNull() ? QIcon() : QIcon(QPixmap::fromImage(picture)));
    // For the pen kind, the manager's index counts the highlighters after the pens, as the item's
    // index does.
    item->setChecked(index == m_pTools->GetCurrentSelectedToolIndex(kind));
}

void ToolMenuFactory::CopyVariants(TOOL kind, CAtlArray<CDrawingTool*>& tools)
{
    m_pTools->GetCopyOfToolsForMenu(kind, tools);
    // Highlighters follow the pens, the order that GetTrueIndexOfMenuItem and setChangedProperties
    // rely on.
    if (kind == TOOL_PEN)
        m_pTools->GetCopyOfToolsForMenu(TOOL_HIGHLIGHTER, tools);
}

QImage ToolMenuFactory::CreateToolMenuItem(TOOL kind, int index)
{
    CToolCopies copies;
    CopyVariants(kind, copies.tools);
    // E.g. item 5 of the Text menu when the kind holds 5 variants gives a null image, and
    // validateMenuItem hides that item.
    if (index < 0 || static_cast<size_t>(index) >= copies.tools.GetCount())
        return QImage();
    CDrawingTool* tool = copies.tools[static_cast<size_t>(index)];
    const CSize size = tool->GetMenuItemSize();
    // E.g. a variant whose menu size is 100x20 gets a 131x20 picture, the extra 31 being the check
    // column.
    const int width = size.cx + kPictureExtraWidth;
    const int height = size.cy;
    // tool stays held by copies only until this function returns.
    return ControlDrawing::DrawPicture(QSize(width, height), 1.0, [tool, width, height](KXGraphicsContext& context) {
        tool->DrawItem(&context, CRect(0, 0, width, height), false, false);
    });
}

// -------------------------------------------------------------- customise

void ToolMenuFactory::invokeCustomizeDialogForTool(TOOL kind)
{
    // Without a dialog, the customise actions do nothing.
    if (m_customizeDialog == nullptr)
        return;
    const std::unique_ptr<KXImage> penIcon(LoadBundlePicture("Toolbar_Pen_16x16"));
    const std::unique_ptr<KXImage> hilighterIcon(LoadBundlePicture("Toolbar_Pen_16x16"));
    const char* title = CustomizeTitle(kind);
    const CAtlString caption = title != nullptr ? GetTranslatedString(title) : CAtlString();
    tagPROPERTYDIALOG_STRINGS strings;
    CreateDialogStrings(strings);

    CAnnotationArray objects;
    {
        CToolCopies copies;
        // The copies are released when this block ends, before the dialog runs; the dialog sees
        // only the prototypes made from them.
        CopyVariants(kind, copies.tools);
        for (size_t i = 0; i < copies.tools.GetCount(); ++i)
            objects.Add(copies.tools[i]->CreateToolPrototype(nullptr));
    }
    CPictures transparency;
    // These pictures, nulls included, are deleted when this function returns, after the dialog is
    // done with them.
    CreateTransparentImageArray(transparency.images);

    CAnnotationArray changed;
    const int chosen =
        m_customizeDialog->DoCustomizeToolDialog(kCustomizeRect, caption, objects, changed, penIcon.get(),
                                                 hilighterIcon.get(), strings, qApp, transparency.images, nullptr);
    // A cancelled dialog changes nothing.
    if (chosen != -1)
        setChangedProperties(changed, kind, chosen);
}

void ToolMenuFactory::setChangedProperties(CAnnotationArray& changed, TOOL kind, int index)
{
    if (kind != TOOL_PEN) {
        m_pTools->SetCustomizedTools(kind, changed);
        // Other kinds keep a single list, so the dialog's index is used as it stands.
        m_pTools->OnToolSelectedFromMenu(kind, index);
        return;
    }
    // The pen dialog edits the pens and the highlighters together; the
    // chosen object decides which kind becomes current, at its place among
    // its own kind. An index that names no object chooses the first pen.
    CAnnotationArray pens;
    CAnnotationArray hilighters;
    TOOL chosenKind = TOOL_PEN;
    int chosenPosition = 0;
    for (size_t i = 0; i < changed.GetCount(); ++i) {
        // A null entry or any object that is not a pen is sorted with the highlighters.
        const bool pen = changed[i] && changed[i]->GetAnnotationType() == ANNOTATION_PEN;
        CAnnotationArray& group = pen ? pens : hilighters;
        // E.g. with changed holding pen, pen, highlighter, highlighter and index 3, the
        // highlighter group already holds one object, so the highlighter kind becomes current at
        // position 1.
        if (static_cast<int>(i) == index) {
            chosenKind = pen ? TOOL_PEN : TOOL_HIGHLIGHTER;
            chosenPosition = static_cast<int>(group.GetCount());
        }
        group.Add(changed[i]);
    }
    // Both kinds are stored, even when one of the lists is empty.
    m_pTools->SetCustomizedTools(TOOL_PEN, pens);
    m_pTools->SetCustomizedTools(TOOL_HIGHLIGHTER, hilighters);
    m_pTools->OnToolSelectedFromMenu(chosenKind, chosenPosition);
}
