// CSettings: the program's remembered choices. One instance holds the
// application-wide values (pSettings_G), and each open document owns one
// more for its window layout; both are the same class, and each kind keeps
// the other kind's fields at their defaults. Values live in the preference
// store (the current user's "com.quelbrix.Registry" domain, which the
// converter program shares): they are read when an object is loaded and
// written when it is saved; in between, the program reads and changes the
// fields directly. Main thread only.
#pragma once

#include "foundation/AtlString.h"
#include "foundation/OrvelFilePath.h"
#include "foundation/WinTypes.h"
#include "pageengine/MediaCapabilities.h"

#include <QPointF>
#include <QSizeF>
#include <QStringList>

// What a usable converter gives: a usable sound converter all sound bits
// at once, a usable video converter all video bits.
constexpr DWORD kSoundCapabilities = kSoundCapabilityAiff | kSoundCapabilityWav | kSoundCapabilityWma;
constexpr DWORD kVideoCapabilities = kVideoCapabilityAsf | kVideoCapabilityAvi | kVideoCapabilityMov |
                                     kVideoCapabilityMp4 | kVideoCapabilityMpeg | kVideoCapabilityWmv;

// The address of the update feed until the store names another.
extern const WCHAR kDefaultUpdateUri[];

class CSettings
{
public:
    CSettings();

    // The application's values, then the converter paths and their probe
    // (once per process), and the "-admin" switch from the process's
    // arguments.
    void LoadAppSettings();
    // The same with the given arguments (program path first) in place of
    // the process's.
    void LoadAppSettings(const QStringList& arguments);
    void SaveAppSettings();
    // The document window's values.
    void LoadDocSettings();
    void SaveDocSettings();

    void LoadExportSettings();
    void SaveExportSettings();
    void LoadSideWindowWidthSettings();
    void SaveSideWindowWidthSettings();
    void LoadFullScreenToolbarPosition();
    // Stores the handwriting switch at once: a choice the user just made
    // is not left to the save at quit.
    void SaveHandwritingRecognition();
    // The companion programs in the bundle's program folder; a path is
    // emptied when its program is missing or, for the media converters,
    // failed its probe.
    void LoadVantricaExecutablesPath();

    DWORD GetSoundCapabilities() const { return m_dwSoundCapabilities; }
    DWORD GetVideoCapabilities() const { return m_dwVideoCapabilities; }
    // Extensions without dots, "mp3" (or "flv") first, then those the
    // capability bits admit.
    QStringList GetSoundFileTypes() const;
    QStringList GetVideoFileTypes() const;
    // True for a dotted extension (".WAV") whose text after the dot is in the
    // matching list, without regard to case.
    bool IsSoundConvertible(const CAtlString& extension) const;
    bool IsVideoConvertible(const CAtlString& extension) const;

    // Forgets the probe's results, so that the next load probes again
    // (tests: the probe runs once per process).
    static void ResetConverterCheck();

    INT m_nLastAutoUpdate;
    CAtlString m_strUpdateUri;
    CAtlString m_strUpdateVersionId;
    INT m_nGalleryWidth;
    INT m_nGalleryTreeHeight;
    INT m_nPageSorterWidth;
    INT m_nAttachmentsWidth;
    INT m_nLastZoom;
    QSizeF m_windowSize;
    bool m_bToolbarOnBottom;
    bool m_bToolbarVisible;
    bool m_bSideWindowOnLeft;
    bool m_bStartInDualPage;
    bool m_bAdminMode;
    // Whether handwriting is recognised (the user's choice in the
    // handwriting recognition prompt); on until turned off.
    bool m_bHandwritingRecognition;
    INT m_nExportType;
    INT m_nExportSize;
    INT m_nPrintCopies;
    QPointF m_fullScreenToolbarOrigin;
    COrvelFilePath m_converterPath;
    COrvelFilePath m_audioTranscoderPath;
    COrvelFilePath m_movieTranscoderPath;

    static DWORD m_dwSoundCapabilities;
    static DWORD m_dwVideoCapabilities;
    static bool m_bDidCheckConverters;
};

// The application's instance; made, loaded, saved and deleted by the
// application delegate.
extern CSettings* pSettings_G;
