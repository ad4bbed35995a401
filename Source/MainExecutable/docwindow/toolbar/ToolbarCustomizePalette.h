// ToolbarCustomizePalette: the window in which the user arranges a
// toolbar. It offers every item the toolbar allows; items are dragged from
// the offer into the toolbar's row, moved within the row, and dragged out
// of it back onto the offer to take them off. It also chooses the display
// mode and the small size, and brings back the default set. Each change
// reaches the toolbar at once.
#pragma once

#include <QDialog>
#include <QListWidget>
#include <QPointer>

class QCheckBox;
class QComboBox;
class ToolbarController;

// The offer: its items are dragged away as copies, and an item of the row
// dropped on it leaves the row.
class ToolbarPaletteList : public QListWidget
{
    Q_OBJECT

public:
    explicit ToolbarPaletteList(QWidget* parent = nullptr);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // Accepts an entry of the row as a move, and nothing else.
    void TakeBack(QDropEvent* event);
};

class ToolbarCustomizePalette : public QDialog
{
    Q_OBJECT

public:
    // The role under which each entry keeps its item's identifier.
    static constexpr int kIdentifierRole = Qt::UserRole + 1;

    ToolbarCustomizePalette(ToolbarController* controller, QWidget* parent = nullptr);

    QListWidget* offer() const { return m_offer; }
    QListWidget* row() const { return m_row; }
    QComboBox* displayModeBox() const { return m_display; }
    QCheckBox* smallSizeBox() const { return m_small; }
    // The identifiers of the row, in order.
    QStringList rowIdentifiers() const;
    // The row as the toolbar shows it now.
    void reload();
    // Hands the row to the toolbar.
    void applyRow();
    void useDefaultSet();

private:
    QListWidgetItem* MakeEntry(const QString& identifier) const;
    void ScheduleApply();

    QPointer<ToolbarController> m_controller;
    ToolbarPaletteList* m_offer;
    QListWidget* m_row;
    QComboBox* m_display;
    QCheckBox* m_small;
    bool m_reloading = false;
    bool m_applyPending = false;
};
