// What the tests of Flash objects share: a process state as at start (ids
// from 0, the player notice still to show), host services whose pictures
// and notices the tests see, and objects loaded from their page element.
#pragma once

#include "TestSupport/ScratchFolder.h"
#include "activecontent/AnnotationFlash.h"
#include "activecontent/TestSupport/RecordingFlashContainer.h"
#include "activecontent/VevoraroRizuv.h"
#include "annotations/AnnotationResource.h"
#include "annotations/TestSupport/FakeTempFileManager.h"
#include "annotations/TestSupport/FlashMovieFiles.h"
#include "annotations/XMLAnnotationHelper.h"
#include "drawing/KXImage.h"
#include "foundation/ComPtr.h"
#include "foundation/OrvelDirectoryPath.h"
#include "foundation/OrvelFilePath.h"
#include "foundation/XMLElementReader.h"
#include "libVantricaDocument/TempFileManager.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

// Host services with a stock picture of their own that count the notices
// they show.
class CCountingHost : public CMockPlatformServicesForLibraries
{
public:
    KXImage* GetFlashBitmap() override { return &stock; }
    KXImage* GetNoFlashImage() override { return &noPlayer; }
    void DrawFlashInstallationDialog() override { ++notices; }

    KXBitmap stock{40, 20};
    KXBitmap noPlayer{16, 16};
    int notices = 0;
};

// A working folder that knows the files of the scratch folder it is given
// tokens for, and wraps videos in a player movie of the test's choosing.
class CMapTempFileManager : public CFakeTempFileManager
{
public:
    using CFakeTempFileManager::CFakeTempFileManager;

    // Hands back the wrapper and the settings given, and records the ones
    // it was handed.
    HRESULT CreateSWFToWrapFLVVideo(const CAtlString& token, COrvelFilePath& movie, CAtlStringA& settingsOut,
                                    CAtlStringA settingsIn) override
    {
        wrapped.push_back(std::string(settingsIn.GetString()));
        if (wrapper.empty() || GetPathNameForToken(token).IsEmptyPath())
            return E_FAIL;
        movie = COrvelFilePath(CAtlString(wrapper.c_str()));
        settingsOut = CAtlStringA(wrapperSettings.c_str());
        return S_OK;
    }

    std::u16string wrapper;
    std::string wrapperSettings;
    std::vector<std::string> wrapped;
};

class FlashObjectTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(scratch.IsReady());
        VevoraroRizuv::ResetUniqueIDForTesting();
        CFlashPlayer::ResetUpgradeNoticeForTesting();
        m_savedHost = pAnnotationResource_G;
        pAnnotationResource_G = &host;
    }
    void TearDown() override
    {
        pAnnotationResource_G = m_savedHost;
        CFlashPlayer::ResetUpgradeNoticeForTesting();
    }

    // An object of the kind read from the element's text; null (and a
    // failure) when it does not read.
    static CComPtr<CoAnnotationFlash> Load(const std::string& xml, ITempFileManager* manager = nullptr,
                                           ANNOTATION_TYPE kind = ANNOTATION_FLASH_MOVIE)
    {
        TiXmlDocument document;
        EXPECT_EQ(InitializeTiXmlDocumentFromText(&document, xml.c_str()), S_OK) << xml;
        CComPtr<CoAnnotationFlash> object;
        object.Attach(new CoAnnotationFlash(manager, kind));
        EXPECT_EQ(object->LoadFromXML(document.RootElement()), S_OK) << xml;
        return object;
    }

    static std::string Saved(IAnnotation4Base* object, XSAVE mode = XSAVE_CURRENT)
    {
        CAtlStringA text;
        EXPECT_EQ(CXMLAnnotationHelper::GenerateXMLStringFromAnnotation(object, text, mode), S_OK);
        return std::string(text.GetString(), static_cast<size_t>(text.GetLength()));
    }

    // Writes bytes at path inside the scratch folder, making its folders on
    // the way.
    [[nodiscard]] bool Place(const std::string& path, const std::string& bytes)
    {
        std::error_code error;
        std::filesystem::create_directories(std::filesystem::path(scratch.U8(path)).parent_path(), error);
        return scratch.Write(path, bytes);
    }

    // The video player movie and its skin, in the scratch folder's "player".
    [[nodiscard]] bool PlaceVideoPlayer()
    {
        return Place("player/videoplayer.swf", FlashMovieBytes(320, 240)) &&
               Place("player/videoplayerskin.swf", FlashMovieBytes(320, 40));
    }
    // A working folder at name in the scratch folder, whose videos play in
    // the player PlaceVideoPlayer placed.
    std::unique_ptr<CTempFileManager> WorkingFolder(const std::string& name) const
    {
        return std::make_unique<CTempFileManager>(
            nullptr, COrvelDirectoryPath(CAtlString(scratch.U16(name).c_str())),
            COrvelFilePath(CAtlString(scratch.U16("player/videoplayer.swf").c_str())),
            COrvelFilePath(CAtlString(scratch.U16("player/videoplayerskin.swf").c_str())));
    }

    ScratchFolder scratch;
    CCountingHost host;

private:
    IAnnotationResource* m_savedHost = nullptr;
};
