// A player container for the tests of Flash objects and of what drives them:
// it plays no movie but answers as a suitable player would, records every
// call that reaches it, and hands out the state, snapshot and answers a test
// gives it. CRecordingPluginFactory installs it as the plug-in's container,
// so that objects loaded while it is installed get one.
#pragma once

#include "activecontent/FlashAnnotation.h"
#include "annotations/FakeFlashContainer.h"
#include "drawing/KXImage.h"

#include <string>
#include <vector>

class CRecordingFlashContainer : public CFakeFlashContainer
{
public:
    CRecordingFlashContainer(IFlashAnnotation* object, std::vector<std::string>& log)
        : CFakeFlashContainer(object), m_object(object), m_log(log)
    {}
    ~CRecordingFlashContainer() override { Note("deleted"); }

    bool IsFlashInstalled(int version) override { return version <= playerVersion; }
    void PauseFlashControl() override { Note("pause"); }
    void SetParentInvalid() override { Note("parent invalid"); }
    void removeFlashListeners() override { Note("listeners removed"); }
    void ResizeInternalFlashControlToScreenPixels(CSize size) override
    {
        Note("resize " + std::to_string(size.cx) + "x" + std::to_string(size.cy));
    }
    void DrawBitmapIntoGraphics(KXGraphicsContext*, RectF rect, int opacity, bool) override
    {
        Note("draw " + Text(rect) + " " + std::to_string(opacity));
    }
    void RespondToMove(const RectF& rect) override { Note("moved " + Text(rect)); }
    bool HookupFlashControl(const COrvelFilePath& movie, CSize& size, IAppWindowInformation*, const RectF&) override
    {
        Note("hook up " + std::string(movie.GetFileNameA().GetString()));
        size = CSize(550, 400);
        return hooks;
    }
    // A player that keeps state answers a state request with its report.
    void OnWriteState() override
    {
        Note("write state");
        if (m_object != nullptr && !report.IsEmpty())
            (void)m_object->StorePersistanceData(report);
    }
    bool IsFlashPersistant() override { return persistent; }
    bool IsPlaying() override { return playing; }
    bool IsLooping() override { return looping; }
    bool IsPixelTransparent(PointF point) override
    {
        Note("pixel " + std::to_string(static_cast<int>(point.X)) + "," + std::to_string(static_cast<int>(point.Y)));
        return transparentPixels;
    }
    KXImage* GetFlashSnapshotAsKXImagePtr() override
    {
        return snapshotSize.cx > 0 ? new KXBitmap(snapshotSize.cx, snapshotSize.cy) : nullptr;
    }
    void OnSelected() override { Note("selected"); }

    static std::string Text(const RectF& r)
    {
        auto number = [](float v) {
            std::string text = std::to_string(v);
            text.erase(text.find_last_not_of('0') + 1);
            if (text.back() == '.')
                text.pop_back();
            return text;
        };
        return number(r.X) + "," + number(r.Y) + " " + number(r.Width) + "x" + number(r.Height);
    }

    // What the test makes the player answer.
    int playerVersion = 10;
    bool hooks = true;
    CAtlString report;
    bool persistent = false;
    bool playing = false;
    bool looping = false;
    bool transparentPixels = false;
    CSize snapshotSize{0, 0};

private:
    void Note(const std::string& line) { m_log.push_back(line); }

    IFlashAnnotation* m_object;
    std::vector<std::string>& m_log;
};

// Makes recording containers whose player has the version given; the last
// one made is the test's to adjust.
class CRecordingPluginFactory : public IFlashPluginContainerFactory
{
public:
    IFlashInterface* CreatePluginContainer(IFlashAnnotation* object) override
    {
        last = new CRecordingFlashContainer(object, log);
        last->playerVersion = playerVersion;
        return last;
    }

    int playerVersion = 10;
    CRecordingFlashContainer* last = nullptr;
    std::vector<std::string> log;
};

// Installs a factory for the life of the guard and puts the earlier one
// back after.
class CInstalledPluginFactory
{
public:
    explicit CInstalledPluginFactory(IFlashPluginContainerFactory* factory)
        : m_saved(SetFlashPluginContainerFactory(factory))
    {}
    ~CInstalledPluginFactory() { SetFlashPluginContainerFactory(m_saved); }
    CInstalledPluginFactory(const CInstalledPluginFactory&) = delete;
    CInstalledPluginFactory& operator=(const CInstalledPluginFactory&) = delete;

private:
    IFlashPluginContainerFactory* m_saved;
};
