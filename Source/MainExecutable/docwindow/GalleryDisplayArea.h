// What the gallery window asks of its display area (the thumbnails of the
// selected folder below the tree), and CGalleryDisplayPlaceholder, which
// stands in the area's place until the real one exists: it shows the title
// of what it was asked to show, or the waiting message, and remembers the
// calls.
#pragma once

#include "foundation/AtlArray.h"

#include <QLabel>

struct CGalleryObject;

class IGalleryDisplayArea
{
public:
    virtual ~IGalleryDisplayArea() = default;
    // Shows the object (a folder, the search results, the online resources);
    // none empties the area.
    virtual void display(CGalleryObject* object) = 0;
    virtual void showWaitDisplay(const QString& title, const QString& subtitle) = 0;
    // The object shown, or none.
    virtual CGalleryObject* currentObject() const = 0;
    // Selects these items of the shown folder.
    virtual void select(const CAtlArray<CGalleryObject*>& items) = 0;
};

class CGalleryDisplayPlaceholder : public QLabel, public IGalleryDisplayArea
{
    Q_OBJECT

public:
    explicit CGalleryDisplayPlaceholder(QWidget* parent = nullptr);

    void display(CGalleryObject* object) override;
    void showWaitDisplay(const QString& title, const QString& subtitle) override;
    CGalleryObject* currentObject() const override { return m_pCurrentObject; }
    void select(const CAtlArray<CGalleryObject*>& items) override;

    // What the tests read: how often display was called, and the items
    // selected last.
    int displayCount() const { return m_displayCount; }
    const CAtlArray<CGalleryObject*>& selectedItems() const { return m_selected; }

private:
    CGalleryObject* m_pCurrentObject = nullptr;
    int m_displayCount = 0;
    CAtlArray<CGalleryObject*> m_selected;
};
