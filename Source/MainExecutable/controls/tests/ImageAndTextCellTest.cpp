// The rows of the gallery's and attachments' lists: where the picture and
// the context button go, the size the cell asks for, and whom a click on
// the button tells; and the icons of the docked panel's tabs.
#include "controls/TestSupport/PanelProbes.h"

#include "controls/ImageAndTextCell.h"
#include "controls/TabViewIconItem.h"

#include <QApplication>
#include <QStandardItemModel>
#include <QTabBar>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

#include <vector>

namespace {

QPixmap Square(int side, const QColor& colour)
{
    QPixmap picture(side, side);
    picture.fill(colour);
    return picture;
}

// A list of rows 20 points high, each with a 16-point picture.
struct List
{
    List()
    {
        view.setItemDelegate(&cell);
        view.setModel(&model);
        view.setHeaderHidden(true);
        view.setRootIsDecorated(false);
        view.setIndentation(0);
        view.setUniformRowHeights(true);
        view.resize(200, 100);
        for (int i = 0; i < 3; ++i) {
            auto* item = new QStandardItem(QStringLiteral("Row %1").arg(i));
            item->setData(Square(16, Qt::red), Qt::DecorationRole);
            item->setSizeHint(QSize(180, 20));
            item->setEditable(false);
            model.appendRow(item);
        }
        view.show();
        (void)QTest::qWaitForWindowExposed(&view);
    }

    QRect Row(int row) { return view.visualRect(model.index(row, 0)); }
    void ClickAt(QPoint at) { QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, at); }

    QStandardItemModel model;
    ImageAndTextCell cell;
    QTreeView view;
};

TEST(ImageAndTextCell, ThePictureStandsThreePointsInAndCentredInTheRow)
{
    // A 16-point picture in a 20-point row covers y + 2 to y + 18.
    EXPECT_EQ(ImageAndTextCell::imageFrame(QRect(10, 40, 200, 20), QSize(16, 16)), QRect(13, 42, 16, 16));
    EXPECT_EQ(ImageAndTextCell::imageFrame(QRect(0, 0, 100, 21), QSize(16, 16)), QRect(3, 3, 16, 16));
    ImageAndTextCell cell;
    EXPECT_EQ(cell.textFrame(QRect(0, 0, 100, 20), QSize(16, 16)), QRect(19, 0, 81, 20));
    // Without a picture the 3 points stay.
    EXPECT_EQ(cell.textFrame(QRect(0, 0, 100, 20), QSize(0, 0)), QRect(3, 0, 97, 20));
    EXPECT_EQ(cell.buttonFrame(QRect(0, 0, 100, 20), QSize(16, 16)), QRect());
    cell.setDisplayDropDown(true);
    // The button's strip is the row's last 19 points; the button 16 square in it.
    EXPECT_EQ(cell.buttonFrame(QRect(0, 0, 100, 20), QSize(16, 16)), QRect(84, 0, 16, 16));
    EXPECT_EQ(cell.textFrame(QRect(0, 0, 100, 20), QSize(16, 16)), QRect(19, 0, 62, 20));
    EXPECT_EQ(ImageAndTextCell::contextButtonSize(), QSize(16, 16));
}

TEST(ImageAndTextCell, AsksForRoomForThePictureAndTheButtonsSide)
{
    QStandardItemModel model;
    model.appendRow(new QStandardItem(QStringLiteral("Row")));
    auto* pictured = new QStandardItem(QStringLiteral("Row"));
    pictured->setData(Square(16, Qt::red), Qt::DecorationRole);
    model.appendRow(pictured);
    const QModelIndex bare = model.index(0, 0);
    const QModelIndex withPicture = model.index(1, 0);
    QStyleOptionViewItem option;
    const int text = QStyledItemDelegate().sizeHint(option, bare).width();
    ImageAndTextCell cell;
    EXPECT_EQ(cell.sizeHint(option, bare).width(), text + 3);
    EXPECT_EQ(cell.sizeHint(option, withPicture).width(), text + 3 + 16);
    // The button's side alone: the 3 points before it are not asked for.
    cell.setDisplayDropDown(true);
    EXPECT_EQ(cell.sizeHint(option, withPicture).width(), text + 3 + 16 + 16);
}

TEST(ImageAndTextCell, DrawsThePictureAndTheButtonInTheRow)
{
    List list;
    list.cell.setDisplayDropDown(true);
    list.view.viewport()->update();
    const QRect row = list.Row(1);
    const QImage shown = Painted(*list.view.viewport());
    EXPECT_EQ(shown.pixel(row.x() + 3, row.y() + 2), qRgb(255, 0, 0));
    EXPECT_EQ(shown.pixel(row.x() + 18, row.y() + 17), qRgb(255, 0, 0));
    EXPECT_NE(shown.pixel(row.x() + 2, row.y() + 10), qRgb(255, 0, 0));
    EXPECT_NE(shown.pixel(row.x() + 10, row.y() + 1), qRgb(255, 0, 0));
    // The context button's face: shaded in the button colour, with its dark
    // drop-down mark in the middle.
    const QRect button = list.cell.buttonFrame(row, QSize(16, 16));
    const QRgb face = PaletteRgb(list.view, QPalette::Button);
    EXPECT_TRUE(AnyPixel(shown, button.adjusted(2, 2, -2, -8), [face](QRgb p) { return Near(p, face, 30); }));
    EXPECT_TRUE(AnyPixel(shown, button.adjusted(4, 4, -4, -4), [](QRgb p) { return qGray(p) < 40; }));
    // The text is left of the button.
    EXPECT_TRUE(AnyPixel(shown, list.cell.textFrame(row, QSize(16, 16)), [](QRgb p) { return qGray(p) < 100; }));
}

// The target is told through Qt's meta-objects; a list view answers
// setCurrentIndex with the row, a plain object does not.
TEST(ImageAndTextCell, AClickOnTheButtonTellsATargetThatAnswers)
{
    List list;
    QTreeView target;
    target.setModel(&list.model);
    list.cell.setMenuAction("setCurrentIndex", &target);
    const QRect row = list.Row(2);
    // Without the drop-down nothing is sent.
    list.ClickAt(QPoint(row.right() - 5, row.center().y()));
    EXPECT_FALSE(target.currentIndex().isValid());
    list.cell.setDisplayDropDown(true);
    list.ClickAt(QPoint(row.right() - 5, row.center().y()));
    EXPECT_EQ(target.currentIndex(), list.model.index(2, 0));
    // The button's strip is 19 points: its gap counts, the text does not.
    target.setCurrentIndex(QModelIndex());
    list.ClickAt(QPoint(row.right() - 19, row.center().y()));
    list.ClickAt(QPoint(row.x() + 30, row.center().y()));
    EXPECT_FALSE(target.currentIndex().isValid());
    const QRect first = list.Row(0);
    list.ClickAt(QPoint(first.right() - 18, first.center().y()));
    EXPECT_EQ(target.currentIndex(), list.model.index(0, 0));
}

TEST(ImageAndTextCell, ATargetThatDoesNotAnswerOrHasGoneHearsNothing)
{
    List list;
    QObject deaf;
    list.cell.setDisplayDropDown(true);
    list.cell.setMenuAction("setCurrentIndex", &deaf);
    const QRect row = list.Row(0);
    list.ClickAt(QPoint(row.right() - 5, row.center().y()));
    {
        QTreeView gone;
        list.cell.setMenuAction("setCurrentIndex", &gone);
    }
    list.ClickAt(QPoint(row.right() - 5, row.center().y()));
    // A click still selects the row as the view does.
    EXPECT_EQ(list.view.currentIndex(), list.model.index(0, 0));
}

// ------------------------------------------------------------------ tabs

TEST(TabViewIconItem, IconsAreScaledToTheLabelsHeight)
{
    QTabBar bar;
    bar.addTab(QStringLiteral("Page Sorter"));
    bar.addTab(QStringLiteral("Gallery"));
    const int label = QFontMetrics(bar.font()).height();
    EXPECT_EQ(TabViewIconItem::iconSize(bar), label);
    TabViewIconItem::setIconImage(bar, 1, QIcon());
    EXPECT_TRUE(bar.tabIcon(1).isNull()) << "a null icon changes nothing";
    TabViewIconItem::setIconImage(bar, 1, QIcon(Square(32, Qt::blue)));
    EXPECT_FALSE(bar.tabIcon(1).isNull());
    EXPECT_EQ(bar.iconSize(), QSize(label, label));
    // The tab widens by the icon and the gap beside it.
    bar.addTab(QStringLiteral("Gallery"));
    // (laid out once shown)
    bar.show();
    EXPECT_GE(bar.tabRect(1).width() - bar.tabRect(2).width(), label + 2);
}

} // namespace
