/*
 * Loads and saves the user's application and document preferences through the preference store,
 * each value under a key path and a name, always for the current user. Reads go through ReadInt,
 * which gives nothing for a missing value and, for most values, writes the default back at once; a
 * member keeps its constructor default unless a found value passes the check its loader applies.
 * LoadAppSettings also locates the converter and transcoder programs in the bundle's program
 * folder and probes the transcoders once until ResetConverterCheck, keeping the answers in static
 * capability masks. Those masks decide which sound and video extensions are offered and judged
 * convertible. Saves write every value again and ignore failures.
 */
#include "shell/Settings.h"

#include "shell/ConverterProbe.h"
#include "shell/QtText.h"

#include "foundation/Check.h"
#include "foundation/FilePathText.h"
#include "foundation/OrvelDirectoryPath.h"
#include "foundation/PreferenceStore.h"
#include "foundation/ResourceManagerMac.h"

#include <QCoreApplication>

#include <cmath>
#include <cstdint>
#include <optional>
#include <tuple>

// The update address read when the store has no value for it.
const WCHAR kDefaultUpdateUri[] = u"https://www.quelbrix.com/products/updates/VantricaQuorvia.xml";

CSettings* pSettings_G = nullptr;

// Static, so every CSettings object shares one probe's answer; zero until the converter check
// runs.
DWORD CSettings::m_dwSoundCapabilities = 0;
DWORD CSettings::m_dwVideoCapabilities = 0;
bool CSettings::m_bDidCheckConverters = false;

namespace {

// Every value is the current user's, for any host.
constexpr LONG kCurrentUser = 1;

// The side-window and export key paths sit under the first one; the update values live under a key
// path of their own.
constexpr const WCHAR* kVantricaKey = u"Vantrica";
constexpr const WCHAR* kSideWindowWidthKey = u"Vantrica\\SideWindowWidth";
constexpr const WCHAR* kExportSettingsKey = u"Vantrica\\ExportSettings";
constexpr const WCHAR* kUpdateKey = u"Vantrica Quorvia";

constexpr INT kDefaultGalleryWidth = 258;
constexpr INT kDefaultGalleryTreeHeight = 150;
constexpr INT kDefaultPageSorterWidth = 148;
constexpr INT kDefaultAttachmentsWidth = 258;
constexpr INT kDefaultLastZoom = -1;
constexpr INT kDefaultWindowWidth = 806;
constexpr INT kDefaultWindowHeight = 481;
// Loading accepts only export types 2 to 5 and sizes 0 to 3; these defaults lie inside those
// ranges.
constexpr INT kDefaultExportType = 3;
constexpr INT kDefaultExportSize = 2;
constexpr INT kDefaultPrintCopies = 1;
constexpr INT kDefaultFullScreenOrigin = 50;

// A value missing from the store either stays missing until the next save
// or gets its default written back at once.
enum class eMissing { Keep, WriteBack };

// A failed write is not reported to anyone: the value stays in memory and
// the next save writes it again.
void StoreInt(const WCHAR* keyPath, const WCHAR* name, INT value)
{
    IgnoreResult(WritePreferenceInt(kCurrentUser, keyPath, name, value, kPreferenceRegistryDomain),
                 "a value that cannot be stored is written again by the next save");
}

void StoreString(const WCHAR* keyPath, const WCHAR* name, const CAtlString& value)
{
    IgnoreResult(WritePreferenceString(kCurrentUser, keyPath, name, value, kPreferenceRegistryDomain),
                 "a value that cannot be stored is written again by the next save");
}

void StoreBool(const WCHAR* keyPath, const WCHAR* name, bool value)
{
    // Stored as 1 or 0, so the toolbar visibility check for exactly 1 reads back what was saved.
    StoreInt(keyPath, name, value ? 1 : 0);
}

// The stored integer, or nothing when it (or a key on its path) is missing.
std::optional<INT> ReadInt(const WCHAR* keyPath, const WCHAR* name, INT defaultValue, eMissing missing)
{
    ULONG status = kPreferenceFound;
    const INT value = GetPreferenceInt(kCurrentUser, keyPath, name, defaultValue, &status, kPreferenceRegistryDomain);
    // Only a found value is returned; the default is never handed to the caller in its place.
    if (status == kPreferenceFound)
        return value;
    // With WriteBack a missing value is stored at once, so the next read finds it.
    if (missing == eMissing::WriteBack)
        StoreInt(keyPath, name, defaultValue);
    return std::nullopt;
}

// A window size or screen position is stored in whole points.
INT TruncateToInt(qreal value)
{
    // NaN stores 0; anything beyond the int range is clamped, so 3e9 stores 2147483647, and the
    // cast truncates fractions toward zero, so 806.7 stores 806.
    if (std::isnan(value))
        return 0;
    return static_cast<INT>(std::clamp<qreal>(value, INT32_MIN, INT32_MAX));
}

// A panel width: the value found (or the default written back) goes into the
// field, and one of 0 or less is replaced by the default in memory only.
void ReadWidth(const WCHAR* name, INT defaultValue, INT& field)
{
    // A stored value of 0 or less stays in the store until the next save, which then writes the
    // default held in the field.
    field = ReadInt(kSideWindowWidthKey, name, defaultValue, eMissing::WriteBack).value_or(defaultValue);
    if (field <= 0)
        field = defaultValue;
}

struct tagFILETYPE
{
    const char* extension;
    DWORD capability; // 0: always offered
};

constexpr tagFILETYPE kSoundFileTypes[] = {
    {"mp3", 0},
    {"aif", kSoundCapabilityAiff},
    {"aiff", kSoundCapabilityAiff},
    {"wav", kSoundCapabilityWav},
    {"wma", kSoundCapabilityWma},
};

constexpr tagFILETYPE kVideoFileTypes[] = {
    {"flv", 0},
    {"asf", kVideoCapabilityAsf},
    {"avi", kVideoCapabilityAvi},
    {"mov", kVideoCapabilityMov},
    {"mp4", kVideoCapabilityMp4},
    {"mpg", kVideoCapabilityMpeg},
    {"mpeg", kVideoCapabilityMpeg},
    {"wmv", kVideoCapabilityWmv},
};

// Table order is kept. With only the WAV bit set in the sound mask, the list is "mp3", "wav".
template <size_t N>
QStringList FileTypes(const tagFILETYPE (&types)[N], DWORD capabilities)
{
    QStringList extensions;
    for (const tagFILETYPE& type : types) {
        if (type.capability == 0 || (capabilities & type.capability) != 0)
            extensions.append(QString::fromLatin1(type.extension));
    }
    return extensions;
}

bool IsConvertible(const CAtlString& extension, const QStringList& types)
{
    // The extension must carry its dot and at least one letter: ".WAV" matches "wav"
    // case-insensitively, while "wav" or "." alone is never convertible.
    if (extension.GetLength() <= 1 || extension[0] != u'.')
        return false;
    return types.contains(QStringFromAtl(extension).mid(1), Qt::CaseInsensitive);
}

// The bundle's "bin": the folder of the programs, ours included.
COrvelDirectoryPath ProgramFolder()
{
    const std::string& folder = GetMainResourceBundle()->programFolder;
    return COrvelDirectoryPath(CAtlString(FilePathText::FromUtf8(folder).c_str()));
}

bool ConverterAnswers(const COrvelFilePath& converter)
{
    // An empty path or a missing file answers false before the converter is asked.
    return !converter.IsEmptyPath() && converter.FileExists() && DoesConverterSupportCodec(converter, 0);
}

QStringList ProcessArguments()
{
    // Without a QCoreApplication there are no arguments, so admin mode stays off.
    return QCoreApplication::instance() ? QCoreApplication::arguments() : QStringList();
}

} // namespace

CSettings::CSettings()
    : m_nLastAutoUpdate(0), m_nGalleryWidth(kDefaultGalleryWidth), m_nGalleryTreeHeight(kDefaultGalleryTreeHeight),
      m_nPageSorterWidth(kDefaultPageSorterWidth), m_nAttachmentsWidth(kDefaultAttachmentsWidth),
      m_nLastZoom(kDefaultLastZoom), m_windowSize(kDefaultWindowWidth, kDefaultWindowHeight), m_bToolbarOnBottom(false),
      m_bToolbarVisible(true), m_bSideWindowOnLeft(false), m_bStartInDualPage(false), m_bAdminMode(false),
      m_bHandwritingRecognition(true),
      m_nExportType(kDefaultExportType), m_nExportSize(kDefaultExportSize), m_nPrintCopies(kDefaultPrintCopies),
      m_fullScreenToolbarOrigin(kDefaultFullScreenOrigin, kDefaultFullScreenOrigin)
{}

void CSettings::LoadAppSettings()
{
    LoadAppSettings(ProcessArguments());
}

void CSettings::LoadAppSettings(const QStringList& arguments)
{
    // Not written back: a missing day stays 0 and is stored only by the next save.
    if (const auto day = ReadInt(kUpdateKey, u"lastAutoUpdate", 0, eMissing::Keep))
        m_nLastAutoUpdate = *day;
    ULONG status = kPreferenceFound;
    // A missing address yields the default above; the status is not looked at.
    const CAtlString uri = GetPreferenceString(kCurrentUser, kUpdateKey, u"updateUri", kDefaultUpdateUri, &status,
                                               kPreferenceRegistryDomain);
    m_strUpdateUri = uri;
    // The installed version is the program's own, whatever the store says.
    m_strUpdateVersionId = u"" VANTRICA_BUNDLE_VERSION;
    if (const auto dual = ReadInt(kVantricaKey, u"StartInDualPage", 0, eMissing::WriteBack))
        m_bStartInDualPage = *dual != 0;
    if (const auto handwriting = ReadInt(kVantricaKey, u"HandwritingRecognition", 1, eMissing::WriteBack))
        m_bHandwritingRecognition = *handwriting != 0;
    LoadVantricaExecutablesPath();
    LoadExportSettings();
    LoadFullScreenToolbarPosition();
    // Only more than one copy replaces the default of 1, so a stored 0 or negative count prints
    // one copy and is overwritten by the next save.
    if (const auto copies = ReadInt(kVantricaKey, u"PrintCopies", kDefaultPrintCopies, eMissing::WriteBack);
        copies && *copies > 1)
        m_nPrintCopies = *copies;
    // Only an exact, case-sensitive "-admin" argument, anywhere in the list, turns admin mode on.
    m_bAdminMode = arguments.contains(QStringLiteral("-admin"), Qt::CaseSensitive);
}

void CSettings::SaveAppSettings()
{
    SaveExportSettings();
    StoreInt(kUpdateKey, u"lastAutoUpdate", m_nLastAutoUpdate);
    StoreString(kUpdateKey, u"updateUri", m_strUpdateUri);
    StoreString(kUpdateKey, u"updateVersionId", m_strUpdateVersionId);
    StoreInt(kVantricaKey, u"FullScreenX", TruncateToInt(m_fullScreenToolbarOrigin.x()));
    StoreInt(kVantricaKey, u"FullScreenY", TruncateToInt(m_fullScreenToolbarOrigin.y()));
    StoreInt(kVantricaKey, u"PrintCopies", m_nPrintCopies);
    StoreBool(kVantricaKey, u"StartInDualPage", m_bStartInDualPage);
    // Kept as its own method so the handwriting choice can also be saved on its own.
    SaveHandwritingRecognition();
}

void CSettings::SaveHandwritingRecognition()
{
    StoreBool(kVantricaKey, u"HandwritingRecognition", m_bHandwritingRecognition);
}

void CSettings::LoadDocSettings()
{
    LoadSideWindowWidthSettings();
    if (const auto zoom = ReadInt(kVantricaKey, u"LastZoom", kDefaultLastZoom, eMissing::WriteBack))
        m_nLastZoom = *zoom;
    if (const auto width = ReadInt(kVantricaKey, u"WindowWidth", kDefaultWindowWidth, eMissing::WriteBack))
        m_windowSize.setWidth(*width);
    if (const auto height = ReadInt(kVantricaKey, u"WindowHeight", kDefaultWindowHeight, eMissing::WriteBack))
        m_windowSize.setHeight(*height);
    if (const auto position = ReadInt(kVantricaKey, u"ToolbarPosition", 0, eMissing::WriteBack))
        m_bToolbarOnBottom = *position != 0;
    // Only exactly 1 means visible: a stored 2 hides the toolbar, while the other flags take any
    // nonzero value as true.
    if (const auto visible = ReadInt(kVantricaKey, u"ToolbarVisible", 1, eMissing::WriteBack))
        m_bToolbarVisible = *visible == 1;
    if (const auto left = ReadInt(kVantricaKey, u"SideWindowOnLeft", 0, eMissing::WriteBack))
        m_bSideWindowOnLeft = *left != 0;
}

void CSettings::SaveDocSettings()
{
    SaveSideWindowWidthSettings();
    StoreInt(kVantricaKey, u"LastZoom", m_nLastZoom);
    StoreInt(kVantricaKey, u"WindowWidth", TruncateToInt(m_windowSize.width()));
    StoreInt(kVantricaKey, u"WindowHeight", TruncateToInt(m_windowSize.height()));
    StoreBool(kVantricaKey, u"ToolbarPosition", m_bToolbarOnBottom);
    StoreBool(kVantricaKey, u"ToolbarVisible", m_bToolbarVisible);
    StoreBool(kVantricaKey, u"SideWindowOnLeft", m_bSideWindowOnLeft);
}

void CSettings::LoadExportSettings()
{
    // A type outside 2 to 5 leaves the current member, and the next save overwrites the stored
    // value with it.
    if (const auto type = ReadInt(kExportSettingsKey, u"ExportType", kDefaultExportType, eMissing::WriteBack);
        type && *type >= 2 && *type <= 5)
        m_nExportType = *type;
    if (const auto size = ReadInt(kExportSettingsKey, u"ExportSize", kDefaultExportSize, eMissing::WriteBack);
        size && *size >= 0 && *size <= 3)
        m_nExportSize = *size;
}

void CSettings::SaveExportSettings()
{
    StoreInt(kExportSettingsKey, u"ExportType", m_nExportType);
    StoreInt(kExportSettingsKey, u"ExportSize", m_nExportSize);
}

void CSettings::LoadSideWindowWidthSettings()
{
    ReadWidth(u"GalleryWidth", kDefaultGalleryWidth, m_nGalleryWidth);
    ReadWidth(u"GalleryTreeHeight", kDefaultGalleryTreeHeight, m_nGalleryTreeHeight);
    ReadWidth(u"PageSorterWidth", kDefaultPageSorterWidth, m_nPageSorterWidth);
    ReadWidth(u"AttachmentsWidth", kDefaultAttachmentsWidth, m_nAttachmentsWidth);
}

void CSettings::SaveSideWindowWidthSettings()
{
    StoreInt(kSideWindowWidthKey, u"GalleryWidth", m_nGalleryWidth);
    StoreInt(kSideWindowWidthKey, u"GalleryTreeHeight", m_nGalleryTreeHeight);
    StoreInt(kSideWindowWidthKey, u"PageSorterWidth", m_nPageSorterWidth);
    StoreInt(kSideWindowWidthKey, u"AttachmentsWidth", m_nAttachmentsWidth);
}

void CSettings::LoadFullScreenToolbarPosition()
{
    if (const auto x = ReadInt(kVantricaKey, u"FullScreenX", kDefaultFullScreenOrigin, eMissing::WriteBack))
        m_fullScreenToolbarOrigin.setX(*x);
    if (const auto y = ReadInt(kVantricaKey, u"FullScreenY", kDefaultFullScreenOrigin, eMissing::WriteBack))
        m_fullScreenToolbarOrigin.setY(*y);
}

void CSettings::LoadVantricaExecutablesPath()
{
    const COrvelDirectoryPath programs = ProgramFolder();
    if (programs.IsEmptyPath()) {
        m_converterPath.Empty();
        m_audioTranscoderPath.Empty();
        m_movieTranscoderPath.Empty();
    } else {
        // Paths are set whether or not the programs exist; the checks below clear the ones that
        // cannot be used.
        m_converterPath = programs.CreateFilePath(u"ZRKFileConverter");
        m_audioTranscoderPath = programs.CreateFilePath(u"AudioTranscoder");
        m_movieTranscoderPath = programs.CreateFilePath(u"MovieTranscoder");
    }
    // The converter is only looked for; the transcoders are judged by the probe below.
    if (!m_converterPath.IsEmptyPath() && !m_converterPath.FileExists())
        m_converterPath.Empty();
    // The probe runs once until ResetConverterCheck; later calls reuse the masks it left.
    if (!m_bDidCheckConverters) {
        m_bDidCheckConverters = true;
        m_dwSoundCapabilities = ConverterAnswers(m_audioTranscoderPath) ? kSoundCapabilities : 0;
        m_dwVideoCapabilities = ConverterAnswers(m_movieTranscoderPath) ? kVideoCapabilities : 0;
    }
    // Applied on every call, so a transcoder the first probe rejected stays unused in every later
    // load too.
    if (m_dwSoundCapabilities == 0)
        m_audioTranscoderPath.Empty();
    if (m_dwVideoCapabilities == 0)
        m_movieTranscoderPath.Empty();
}

QStringList CSettings::GetSoundFileTypes() const
{
    return FileTypes(kSoundFileTypes, m_dwSoundCapabilities);
}

QStringList CSettings::GetVideoFileTypes() const
{
    return FileTypes(kVideoFileTypes, m_dwVideoCapabilities);
}

bool CSettings::IsSoundConvertible(const CAtlString& extension) const
{
    return IsConvertible(extension, GetSoundFileTypes());
}

bool CSettings::IsVideoConvertible(const CAtlString& extension) const
{
    return IsConvertible(extension, GetVideoFileTypes());
}

// Until the next LoadVantricaExecutablesPath probes again, both masks are 0 and only the
// always-offered types, mp3 and flv, are listed.
void CSettings::ResetConverterCheck()
{
    m_bDidCheckConverters = false;
    m_dwSoundCapabilities = 0;
    m_dwVideoCapabilities = 0;
}
