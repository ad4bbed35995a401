// A player container for the tests of Flash objects and of what drives them:
// it plays no movie but answers as a suitable player would, records every
// call that reaches it, and hands out the state, snapshot and answers a test
// gives it. CRecordingPluginFactory installs it as the plug-in's container,
// so that objects loaded while it is installed get one.
#pragma once

#include "activecontent/FlashAnnotation.h"
#include "annotations/FakeFlashContainer.h"
#include "drawing/KXImage.h"
#include "foundation/AtlStringA.h"
#include "foundation/Check.h"

#include <string>
#include <vector>

// Logs each call as a short line into a vector the test owns and holds by reference. It answers
// queries from the public fields below, which the test may change at any time.
class CRecordingFlashContainer : public CFakeFlashContainer
{
public:
    // The object is kept only for OnWriteState, and the log must outlive the container.
    CRecordingFlashContainer(IFlashAnnotation* object, std::vector<std::string>& log)
        : CFakeFlashContainer(object), m_object(object), m_log(log)
    {}
    // This is the last line a deleted container writes, so a test can see when it was destroyed.
    ~CRecordingFlashContainer() override { Note("deleted"); }

    // With playerVersion 10, versions 10 and lower answer true and 11 answers false.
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
        // Reports a 550 by 400 movie through size whatever the file; the hooks field decides
        // whether the hookup succeeds.
        size = CSize(550, 400);
        return hooks;
    }
    // A player that keeps state answers a state request with its report.
    void OnWriteState() override
    {
        Note("write state");
        // Nothing is stored without an object or with an empty report, though "write state" is
        // still logged.
        if (m_object != nullptr && !report.IsEmpty())
            IgnoreResult(m_object->StorePersistanceData(report), "the recorded player only notes the request");
    }
    bool IsFlashPersistant() override { return persistent; }
    bool IsPlaying() override { return playing; }
    bool IsLooping() override { return looping; }
    bool IsPixelTransparent(PointF point) override
    {
        // The point is truncated to whole numbers, so (3.7, 4.2) logs as "pixel 3,4", and every
        // pixel gets the same answer.
        Note("pixel " + std::to_string(static_cast<int>(point.X)) + "," + std::to_string(static_cast<int>(point.Y)));
        return transparentPixels;
    }
    KXImage* GetFlashSnapshotAsKXImagePtr() override
    {
        // Makes a new bitmap of snapshotSize on each call; a width of 0 or less returns null
        // whatever the height.
        return snapshotSize.cx > 0 ? new KXBitmap(snapshotSize.cx, snapshotSize.cy) : nullptr;
    }
    void OnSelected() override { Note("selected"); }
    void OnUnselected() override { Note("unselected"); }
    void OnEnter() override { Note("enter"); }
    void OnLeave() override { Note("leave"); }

    // Input and commands.
    bool IsScaleModeSetToNoScale() override { return noScale; }
    void OnFlashWindowMessage(unsigned int message, unsigned int wParam, long lParam) override
    {
        // The message and lParam are written in hex and wParam in decimal: 255, 1 and 16 log as
        // "message 0xff 1 0x10".
        Note("message " + Hex(message) + " " + std::to_string(wParam) + " " + Hex(static_cast<unsigned long>(lParam)));
    }
    // Each playback call logs its name and answers S_OK through Played.
    long ShowFlashMenu() override { return Played("menu"); }
    void ResumeFlashControl() override { Note("resume"); }
    long Play() override { return Played("play"); }
    long Rewind() override { return Played("rewind"); }
    long StepForward() override { return Played("step forward"); }
    long StepBack() override { return Played("step back"); }
    long Loop() override { return Played("loop"); }
    void SetActive(bool active) override { Note(active ? "active" : "inactive"); }

    // Pen, tools and the movie's window.
    void OnPenDown(PointF point, CAtlString red, CAtlString green, CAtlString blue, CAtlString width,
                   long board) override
    {
        // Logs the point and the texts as given, for example "pen down 1,2 255 0 0 3 2".
        Note("pen down " + Text(point) + " " + Utf8(red) + " " + Utf8(green) + " " + Utf8(blue) + " " + Utf8(width) +
             " " + std::to_string(board));
    }
    void OnPenMove(PointF point, long board) override { Note("pen move " + Text(point) + " " + std::to_string(board)); }
    void OnPenUp(PointF point, long board) override { Note("pen up " + Text(point) + " " + std::to_string(board)); }
    void OnPenSelect(CAtlString red, CAtlString green, CAtlString blue, CAtlString width, CAtlString alpha,
                     long board) override
    {
        Note("pen select " + Utf8(red) + " " + Utf8(green) + " " + Utf8(blue) + " " + Utf8(width) + " " + Utf8(alpha) +
             " " + std::to_string(board));
    }
    void OnFlashEraser() override { Note("eraser"); }
    void OnFlashNoTool() override { Note("no tool"); }
    void OnSendDesktopBounds(int id, RectF desktop, RectF movie) override
    {
        Note("desktop bounds " + std::to_string(id) + " " + Text(desktop) + " " + Text(movie));
    }
    void OnSendZoomRatio(int id, float ratio) override
    {
        // Logs a line such as "zoom ratio 8 1.5".
        Note("zoom ratio " + std::to_string(id) + " " + Number(ratio));
    }

    static std::string Number(float v)
    {
        // std::to_string gives six decimals, and the next lines drop trailing zeros and then a
        // bare point. So 1.5 becomes "1.500000" and then "1.5", and 10 becomes "10.000000", then
        // "10.", then "10".
        std::string text = std::to_string(v);
        text.erase(text.find_last_not_of('0') + 1);
        if (text.back() == '.')
            text.pop_back();
        return text;
    }
    static std::string Text(const RectF& r)
    {
        // Formats the rectangle as x,y widthxheight, for example "0,0 550x400".
        return Number(r.X) + "," + Number(r.Y) + " " + Number(r.Width) + "x" + Number(r.Height);
    }
    static std::string Text(PointF p) { return Number(p.X) + "," + Number(p.Y); }
    static std::string Hex(unsigned long value)
    {
        static const char digits[] = "0123456789abcdef";
        std::string text;
        // Digits are built from the lowest up, and the do-while writes 0 as "0x0" instead of "0x".
        do {
            text.insert(text.begin(), digits[value % 16]);
            value /= 16;
        } while (value != 0);
        return "0x" + text;
    }
    static std::string Utf8(const CAtlString& text)
    {
        // The std::string is built from the character pointer, so it ends at the first NUL of the
        // UTF-8 text.
        return std::string(MakeUTF8StringFromUnicodeString(text).GetString());
    }

    // What the test makes the player answer.
    int playerVersion = 10;
    // hooks is HookupFlashControl's answer, and report is what OnWriteState stores into the
    // object.
    bool hooks = true;
    CAtlString report;
    bool persistent = false;
    bool playing = false;
    bool looping = false;
    bool transparentPixels = false;
    // A width of zero means there is no snapshot.
    CSize snapshotSize{0, 0};
    bool noScale = false;

private:
    void Note(const std::string& line) { m_log.push_back(line); }
    long Played(const std::string& line)
    {
        Note(line);
        return S_OK;
    }

    // May be null; only OnWriteState uses it.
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
        // Every container made shares the factory's log, so lines from all of them appear in one
        // list in call order. last is overwritten on each call.
        last = new CRecordingFlashContainer(object, log);
        // Copied at creation, so changing playerVersion later affects only containers made
        // afterwards.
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
    // Copying is disabled, so the earlier factory is put back exactly once.
    CInstalledPluginFactory(const CInstalledPluginFactory&) = delete;
    CInstalledPluginFactory& operator=(const CInstalledPluginFactory&) = delete;

private:
    IFlashPluginContainerFactory* m_saved;
};
