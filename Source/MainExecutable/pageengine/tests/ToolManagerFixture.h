// A tool manager over the real predefined variants, with its toolbox file in
// a scratch folder (missing at first, so the built-in variants are used) and
// an observer that records what it is told.
#pragma once

#include "TestSupport/ScratchFolder.h"

#include "drawing/KXImage.h"
#include "foundation/OrvelFilePath.h"
#include "pageengine/CurrentToolChangedNotifier.h"
#include "pageengine/ToolManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

using Calls = std::vector<std::pair<TOOL, int>>;

class CRecordingToolObserver : public ICurrentToolChangedNotifier
{
public:
    void OnNotifyCurrentToolChanged(TOOL tool, int stream) override { calls.emplace_back(tool, stream); }
    Calls calls;
};

// What the application hands a new manager: tool names, the customise text
// and the three eraser bitmaps, which the manager's variants take over.
struct ToolManagerInputs
{
    ToolManagerInputs()
    {
        names.SetAt(TOOL_PEN, CAtlString(u"Pen Tool"));
        names.SetAt(TOOL_ERASER, CAtlString(u"Eraser Tool"));
    }
    CAtlArray<KXBitmap*>& TakeBitmaps()
    {
        for (const int side : {8, 12, 16})
            bitmaps.Add(new KXBitmap(side, side));
        return bitmaps;
    }

    CAtlMap<int, CAtlString> names;
    CAtlString customise{u"Customize..."};
    CAtlArray<KXBitmap*> bitmaps;
};

inline constexpr const char* kFancyPenXml =
    "<g class=\"fancypen\" pentype=\"1\" stroke-width=\"12\"><g class=\"penink\" inkstyle=\"1\" order=\"1\">"
    "<polyline points=\"0.0,0.0 100.0,100.0\" fill=\"none\" stroke=\"#0000ff\" stroke-width=\"0\"/></g></g>";

class ToolManagerFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.IsReady());
        manager =
            std::make_unique<CToolManager>(COrvelFilePath(CAtlString(folder.U16("ToolsMenu.xml").c_str())),
                                           inputs.names, inputs.customise, nullptr, nullptr, inputs.TakeBitmaps());
        manager->SetObservers(&observer);
    }

    COLORREF ColourOf(int stream)
    {
        CColorProp colour(PROP_COLOR, 0xFFFFFFFEu);
        EXPECT_EQ(manager->GetCurrentToolProperty(stream, &colour), S_OK);
        return colour.m_value;
    }
    LONG WidthOf(int stream) { return LongOf(stream, PROP_LINE_WIDTH); }
    LONG OpacityOf(int stream) { return LongOf(stream, PROP_ALPHA); }
    LONG LongOf(int stream, PROPERTYID id)
    {
        CLongProp value(id, -12345);
        EXPECT_EQ(manager->GetCurrentToolProperty(stream, &value), S_OK);
        return value.m_value;
    }

    // The object's value of a number property; -12345 when it has none.
    static LONG LongOfObject(IAnnotation4Base* object, PROPERTYID id)
    {
        CLongProp value(id, -12345);
        EXPECT_EQ(object->GetProperty(&value), S_OK);
        return value.m_value;
    }

    ScratchFolder folder;
    ToolManagerInputs inputs;
    CRecordingToolObserver observer;
    std::unique_ptr<CToolManager> manager;
};
