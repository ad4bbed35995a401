// CGallerySimpleInfo: the small information window of the gallery while
// the content-creator tools are off: an object's thumbnail, its title and
// its keywords in the current gallery language (one per line), both
// editable. It shows only objects that may be renamed where the request
// came from and closes for any other. Every save empties it; what it
// changes is written into the item file and the collection and announced.
//
// The object is remembered as a cached object and found again when it is
// saved, so that a collection read anew meanwhile (another process changed
// it) is not written through a freed record; reads and writes of the model
// hold the gallery lock. Main thread only.
#pragma once

#include "docwindow/gallery/GalleryDialogController.h"
#include "gallery/model/GalleryCachedObject.h"


#include <functional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class CGallerySimpleInfo : public CGalleryInfoWindow
{
    Q_OBJECT

public:
    explicit CGallerySimpleInfo(QWidget* parent = nullptr);
    ~CGallerySimpleInfo() override;

    // CGalleryInfoWindow
    void showInfoFor(CGalleryObject* object, int context) override;
    void saveChanges() override;

    void helpButtonPressed();
    // How the help page is opened (tests record it).
    std::function<void(int helpId)> ShowHelp;

    // The object shown, found again (the caller holds the gallery lock);
    // none when the panel is empty.
    CGalleryObject* shownObject() const { return m_pObject.GetObject(); }
    bool isEditing() const { return m_editing; }

    QPushButton* closeButton() const { return m_closeButton; }
    QPushButton* helpButton() const { return m_helpButton; }
    QLabel* image() const { return m_image; }
    QPlainTextEdit* keywordsText() const { return m_keywordsText; }
    QLineEdit* titleText() const { return m_titleText; }

private:
    void emptyPanel();
    // The keywords of the view, one per non-empty line.
    void typedKeywords(CAtlArray<CAtlString>& keywords) const;

    QPushButton* m_closeButton;
    QPushButton* m_helpButton;
    QLabel* m_image;
    QLabel* m_keywordsLabel;
    QPlainTextEdit* m_keywordsText;
    QLabel* m_titleLabel;
    QLineEdit* m_titleText;
    CGalleryCachedObject m_pObject;
    bool m_editing = false;
};
