// InsertSoundDialog: the sound dialog, a sheet on the document window with
// which the user links a sound file to the selected page objects, chooses
// whether the sound starts from the object's sound icon or when the object
// is clicked, removes the sound, or, with nothing selected, puts a new
// sound object on the current page. A chosen file that is not MP3 is
// converted first; every change is one undo step. The file chooser is
// modeless: the sheet stays usable while it is open.
#pragma once

#include "annotations/AnnProp.h"
#include "annotations/AnnotationArray.h"
#include "foundation/AtlArray.h"
#include "foundation/AtlString.h"
#include "libVantricaDocument/DocumentTypes.h"
#include "pageview/InsertSoundSheet.h"

#include <QDialog>
#include <QFileDialog>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class IFileConverter;
class ISoundPlayer;
class IPageCommands;
class QButtonGroup;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

// What the sound dialog asks of the page whose selection it edits. The
// page engine's page object is adapted to it; tests hand their own.
class ISoundTargetPage
{
public:
    virtual ~ISoundTargetPage() = default;
    virtual HRESULT GetSelectedItemsProperty(CAnnProp* prop) = 0;
    virtual UINT GetSelectedAnnotationCount() = 0;
    virtual HRESULT GetSelectedAnnotations(CAnnotationArray& objects) = 0;
    virtual bool HasFlashAnnotations() = 0;
    // A selected object's link starts when the object is clicked.
    virtual bool HasLinkAndObjectLaunchAnns() = 0;
    virtual void StopSoundForAnnotationID(tagANNOTATION_ID id) = 0;
    virtual HRESULT PutSelectedItemsProperties(CAtlArray<CAnnProp*>& props) = 0;
    virtual void Select(CAtlArray<tagANNOTATION_ID>& ids) = 0;
};

// The page engine's page object as the sound dialog sees it.
class CWhiteboardSoundTarget : public ISoundTargetPage
{
public:
    void setPage(IPageCommands* page) { m_pPage = page; }

    HRESULT GetSelectedItemsProperty(CAnnProp* prop) override;
    UINT GetSelectedAnnotationCount() override;
    HRESULT GetSelectedAnnotations(CAnnotationArray& objects) override;
    bool HasFlashAnnotations() override;
    bool HasLinkAndObjectLaunchAnns() override;
    void StopSoundForAnnotationID(tagANNOTATION_ID id) override;
    HRESULT PutSelectedItemsProperties(CAtlArray<CAnnProp*>& props) override;
    void Select(CAtlArray<tagANNOTATION_ID>& ids) override;

private:
    IPageCommands* m_pPage = nullptr;
};

// What the sound dialog takes from the application. Every member may be
// left empty: no help, no full screen, no board, the program's own
// converter (none: every conversion fails) and player.
struct tagINSERT_SOUND_SERVICES
{
    // Opens a help topic by its id.
    std::function<void(int)> showHelp;
    std::function<bool()> isApplicationInFullScreen;
    std::function<bool()> isBoardAttached;
    // A converter of sound files for one apply.
    std::function<std::unique_ptr<IFileConverter>()> makeFileConverter;
    // The preview's player of a sound file.
    std::function<std::unique_ptr<ISoundPlayer>(const QString& path)> makeSoundPlayer;
};

class InsertSoundDialog : public QObject, public IInsertSoundSheet
{
public:
    // The help topic of the sheet.
    static constexpr int kHelpPage = 5;
    // The side of the chosen file's icon.
    static constexpr int kIconSize = 64;

    // init: the file types the chooser accepts, from the converters' capabilities.
    explicit InsertSoundDialog(tagINSERT_SOUND_SERVICES services);
    ~InsertSoundDialog() override;
    InsertSoundDialog(const InsertSoundDialog&) = delete;
    InsertSoundDialog& operator=(const InsertSoundDialog&) = delete;

    void activateInsertSoundDialogForDocument(IVantricaDocument* document, IPageCommands* page,
                                              QWidget* window) override;
    // The same over any page; page must outlive the sheet.
    void activateForTarget(IVantricaDocument* document, ISoundTargetPage* page, QWidget* window);

    // The sheet's actions.
    void chooseFile();
    void previewCurrentSound();
    void stopPreviewingCurrentSound();
    void removeFile();
    void attachSound();
    void closeAndEndModal();
    void DoHelp();
    // The end of the file chooser; accepted with the chosen file, or not.
    void didFinishChoosingFile(bool accepted, const QString& file);
    void updateState();

    // The chooser's name filter for the given extensions (without dots).
    static QStringList NameFiltersFor(const QStringList& extensions);

    const QStringList& soundExtensions() const { return m_VQSoundExtensions; }
    const QString& currentSelectedSoundFilePath() const { return m_currentSelectedSoundFilePath; }
    const QString& currentAnnotationSoundFilePath() const { return m_currentAnnotationSoundFilePath; }
    int launchType() const { return m_launchType; }

    // The sheet and its controls, for the tests and the end-to-end run.
    QDialog* dialog() const { return m_insertSoundDialog; }
    QFileDialog* openPanel() const { return m_openPanel; }
    QLabel* iconView() const { return m_soundIconImageView; }
    QPushButton* previewButton() const { return m_previewButton; }
    QPushButton* removeButton() const { return m_removeSoundButton; }
    QPushButton* attachButton() const { return m_attachSoundButton; }
    QPushButton* chooseButton() const { return m_chooseButton; }
    QRadioButton* launchByIcon() const { return m_launchByIcon; }
    QRadioButton* launchByObject() const { return m_launchByObject; }
    ISoundPlayer* soundPlayer() const { return m_soundPlayer.get(); }

private:
    void EnsureWindow();
    void ReadSelection();
    // The chosen file as the selection should store it: a token of the
    // working folder; false when the file could not be converted or taken in.
    bool TokenForChosenFile(CAtlString& token);
    void WriteToSelection(const CAtlString& token);
    void AddNewSoundObject();

    tagINSERT_SOUND_SERVICES m_services;
    QStringList m_VQSoundExtensions;
    QGroupBox* m_soundIconBox = nullptr;
    QLabel* m_soundIconImageView = nullptr;
    QButtonGroup* m_playSelection = nullptr;
    QPointer<QDialog> m_insertSoundDialog;
    QPushButton* m_previewButton = nullptr;
    QPushButton* m_removeSoundButton = nullptr;
    QPushButton* m_attachSoundButton = nullptr;
    QPushButton* m_chooseButton = nullptr;
    QRadioButton* m_launchByIcon = nullptr;
    QRadioButton* m_launchByObject = nullptr;
    QPointer<QFileDialog> m_openPanel;
    IVantricaDocument* m_pDocument = nullptr;
    ISoundTargetPage* m_pCurrentPage = nullptr;
    CWhiteboardSoundTarget m_pageAdapter;
    std::unique_ptr<ISoundPlayer> m_soundPlayer;
    QString m_currentSelectedSoundFilePath;
    QString m_currentAnnotationSoundFilePath;
    CAtlString m_csURL;
    bool m_bDisableLaunchObject = false;
    int m_launchType = 0;
};

// The program's sound dialogs: one InsertSoundDialog per view, all with the
// same services.
class CSoundDialogs : public ISoundDialogs
{
public:
    explicit CSoundDialogs(tagINSERT_SOUND_SERVICES services) : m_services(std::move(services)) {}
    std::unique_ptr<IInsertSoundSheet> CreateInsertSoundSheet() override;

private:
    tagINSERT_SOUND_SERVICES m_services;
};
