// The wrapper of a Flash video: every video object plays its own copy of the
// shipped player movie, in a folder of its own below "playingvideos", with
// the player's skin beside it and the settings text the player reads. No
// movie is generated or patched; the settings are the only thing written.
#include "libVantricaDocument/TempFileManager.h"

#include "foundation/Check.h"
#include "foundation/ComPtr.h"
#include "foundation/DirectoryManipulator.h"
#include "foundation/FileManipulator.h"
#include "foundation/ORVELXMLWriter.h"
#include "foundation/ResultCodes.h"
#include "foundation/XMLElementReader.h"

#include <tinyxml.h>

namespace {

constexpr char kDefaultPlayerSettings[] =
    "<xmlproperties><autoPlay>true</autoPlay><autoRewind>true</autoRewind><isLive>false</isLive>"
    "<maintainAspectRatio>false</maintainAspectRatio><skinAutoHide>false</skinAutoHide>"
    "<skin>videoplayerskin.swf</skin><contentPath>movie.flv</contentPath><autoSize>false</autoSize>"
    "<bufferTime>8</bufferTime><volume>50</volume><clicktopause>true</clicktopause></xmlproperties>";

constexpr char16_t kPlayerMovieName[] = u"videoplayer.swf";
constexpr char16_t kDefaultSkinName[] = u"videoplayerskin.swf";

// A setting's value: its text, or empty for an element without content;
// an element whose content is not text cannot be read.
bool ReadSettingValue(TiXmlElement* setting, CAtlStringA& value)
{
    if (setting->FirstChild() == nullptr) {
        value.Empty();
        return true;
    }
    return SUCCEEDED(CXMLElementReader::GetElementValue(setting, value));
}

} // namespace

HRESULT CTempFileManager::ReadPlayerSettings(const CAtlStringA& settingsIn, TiXmlDocument& settings)
{
    if (!settingsIn.IsEmpty())
        return InitializeTiXmlDocumentFromText(&settings, settingsIn.GetString());
    // Without a player folder (the converter) there is no shared file to
    // read or create: the defaults stand.
    if (!m_playerFolder.IsEmptyPath()) {
        const COrvelFilePath shared = m_playerFolder.CreateFilePath(u"videoplayer.properties");
        CAtlStringA text;
        if (SUCCEEDED(CFileManipulator::ReadAsciiFileIntoAsciiString(shared, text)) && !text.IsEmpty() &&
            SUCCEEDED(InitializeTiXmlDocumentFromText(&settings, text.GetString())))
            return S_OK;
        IgnoreResult(CFileManipulator::WriteAsciiStringToFile(shared, kDefaultPlayerSettings,
                                                              static_cast<DWORD>(sizeof(kDefaultPlayerSettings) - 1)),
                     "the defaults below stand whether or not the shared copy could be made");
    }
    settings.Clear();
    return InitializeTiXmlDocumentFromText(&settings, kDefaultPlayerSettings);
}

HRESULT CTempFileManager::CreateSWFToWrapFLVVideo(const CAtlString& videoToken, COrvelFilePath& movie,
                                                  CAtlStringA& settingsOut, CAtlStringA settingsIn)
{
    const COrvelFilePath video = GetPathNameForToken(videoToken);
    if (video.IsEmptyPath())
        return E_INVALIDARG;
    COrvelDirectoryPath folder;
    if (!CreateNumberedSubFolder(m_playingVideosFolder, u"video", folder))
        return E_FAIL;
    // A wrapper that cannot be completed leaves no half-made folder behind.
    const HRESULT hr = WrapVideoInFolder(video, folder, movie, settingsOut, settingsIn);
    if (FAILED(hr))
        IgnoreResult(CDirectoryManipulator::RemoveDirectoryAndContents(folder),
                     "best effort: a folder left behind is harmless");
    return hr;
}

HRESULT CTempFileManager::WrapVideoInFolder(const COrvelFilePath& video, const COrvelDirectoryPath& folder,
                                            COrvelFilePath& movie, CAtlStringA& settingsOut,
                                            const CAtlStringA& settingsIn)
{
    TiXmlDocument settings;
    HRESULT hr = ReadPlayerSettings(settingsIn, settings);
    if (FAILED(hr))
        return hr;
    CComPtr<IORVELXMLWriter> writer;
    hr = IORVELXMLWriter::CreateORVELXMLWriterOnString(&writer);
    if (FAILED(hr))
        return hr;
    hr = writer->startElement("xmlproperties");

    bool titleWritten = false;
    CAtlString skin;
    TiXmlElement* root = settings.RootElement();
    for (TiXmlElement* setting = root != nullptr ? root->FirstChildElement() : nullptr; setting != nullptr;
         setting = setting->NextSiblingElement()) {
        const std::string& name = setting->ValueStr();
        CAtlStringA value;
        if (name.empty() || !ReadSettingValue(setting, value) || name == "contentPath")
            continue;
        if (name == "skin") {
            // The skin is copied from the player folder: a name that leaves
            // it is dropped and the default skin takes its place.
            const CAtlString named = MakeWideStringFromUTF8String(value);
            if (!IsContainedRelativePath(named))
                continue;
            skin = named;
        }
        titleWritten = titleWritten || name == "title";
        KeepFirstFailure(hr, writer->WriteEscapedSimpleTextElement(name.c_str(), value.GetString()));
    }

    const COrvelFilePath player =
        m_playerFolder.IsEmptyPath() ? COrvelFilePath() : m_playerFolder.CreateFilePath(kPlayerMovieName);
    if (player.IsEmptyPath() || !CFileManipulator::CopyFileTo(player, folder, true))
        return E_FAIL;
    if (!titleWritten)
        KeepFirstFailure(
            hr, writer->WriteEscapedSimpleTextElement(
                    "title", MakeUTF8StringFromUnicodeString(KeepLatin1(video.GetBaseFileName(), u'?')).GetString()));
    if (skin.IsEmpty()) {
        m_skinFile = m_playerFolder.CreateFilePath(kDefaultSkinName);
        KeepFirstFailure(hr, writer->WriteEscapedSimpleTextElement("skin", "videoplayerskin.swf"));
    } else {
        m_skinFile = m_playerFolder.CreateFilePath(skin);
    }
    if (m_skinFile.IsEmptyPath() || !CFileManipulator::CopyFileTo(m_skinFile, folder, true))
        return E_FAIL;

    KeepFirstFailure(hr, writer->WriteEscapedSimpleTextElement(
                             "contentPath",
                             MakeUTF8StringFromUnicodeString(KeepLatin1(video.GetFilePathString(), u'?')).GetString()));
    KeepFirstFailure(hr, writer->endElement("xmlproperties"));
    if (FAILED(hr))
        return hr;
    movie = folder.CreateFilePath(kPlayerMovieName);
    settingsOut = writer->get_output();
    // The player reads the text handed back; the file beside it is a copy.
    IgnoreResult(CFileManipulator::WriteAsciiStringToFile(folder.CreateFilePath(u"videoplayer.xml"),
                                                          settingsOut.GetString(),
                                                          static_cast<DWORD>(settingsOut.GetLength())),
                 "the player reads the settings handed back, not this copy");
    return S_OK;
}
