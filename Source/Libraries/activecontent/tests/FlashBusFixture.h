// Flash objects on a live bus: the library initialised in a process state
// of its own, objects loaded with a recording player whose log the test
// reads, and the library-side components through which a movie's requests
// arrive.
#pragma once

#include "FlashObjectFixture.h"

#include "TestSupport/ProcessGuards.h"
#include "activecontent/GenPtr.h"
#include "activecontent/PenComponent.h"
#include "activecontent/WindowControlComponent.h"
#include "annotations/TestSupport/FlashMovieFiles.h"

// A movie of 400 x 300 pixels shown at 200 x 150 page units: half size.
inline constexpr const char* kHalfSizeMovie =
    "<flash x=\"100\" y=\"50\" width=\"200\" height=\"150\" xlink:href=\"flash/quiz/quiz.swf\"/>";

template <class I>
I* Library(const char16_t* guid)
{
    CGenPtr<I> handle;
    return FindComponent(guid, handle);
}

class FlashBusTest : public FlashObjectTest
{
protected:
    FlashBusTest() { VevoraroRizuv::Initialize(); }

    void SetUp() override
    {
        FlashObjectTest::SetUp();
        ASSERT_TRUE(scratch.Write("quiz.swf", FlashMovieBytes(400, 300)));
        folder.AddToken(u"flash/quiz/quiz.swf", "quiz.swf");
    }

    // The object and its recording player; the log starts empty.
    CComPtr<CoAnnotationFlash> Movie(const char* xml = kHalfSizeMovie, ITempFileManager* manager = nullptr)
    {
        CComPtr<CoAnnotationFlash> movie = Load(xml, manager != nullptr ? manager : &folder);
        player = plugins.last;
        plugins.log.clear();
        return movie;
    }

    static IPenLibComponent* Pen() { return Library<IPenLibComponent>(IID_IPenLibComponent); }
    static IWindowControlLibComponent* Window()
    {
        return Library<IWindowControlLibComponent>(IID_IWindowControlLibComponent);
    }

    ProcessStateGuard m_bus{&VevoraroRizuv::ResetForTesting};
    CRecordingPluginFactory plugins;
    CInstalledPluginFactory installed{&plugins};
    CMapTempFileManager folder{scratch};
    CRecordingFlashContainer* player = nullptr;
};
