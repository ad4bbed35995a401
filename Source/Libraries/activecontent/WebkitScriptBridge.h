// CWebkitScriptBridge: what a movie's page reaches of its player container,
// one per loaded page. The page calls "fscommand" and "ready" on its window
// object "ZRKObj"; the web view hands those calls here, in the order the
// page made them. The bridge also holds back the first saved state sent to
// the movie for a while after loading, so that the movie has settled before
// it gets it.
//
// The scripts through which the host calls the movie are built here too:
// each calls one function of the page's element "flashplugin" inside a try
// block, so a movie without that function ignores the call.
#pragma once

#include "foundation/AtlString.h"

#include <functional>
#include <memory>

class IFlashParent;

// A one-shot timer on the main thread's loop. Destroying it, or starting
// it again, cancels what it had pending.
class IWebkitOneShotTimer
{
public:
    virtual ~IWebkitOneShotTimer() = default;
    virtual void Start(int milliseconds, std::function<void()> fire) = 0;
    virtual void Cancel() = 0;
    virtual bool IsPending() const = 0;
};

class CWebkitScriptBridge
{
public:
    // How long the first saved state is held after it is sent.
    static constexpr int kHeldStateMilliseconds = 2000;

    // container is not owned and must outlive the bridge; the timer is.
    CWebkitScriptBridge(IFlashParent* container, std::unique_ptr<IWebkitOneShotTimer> timer);
    // Cancels a held state: it never reaches the container.
    ~CWebkitScriptBridge();
    CWebkitScriptBridge(const CWebkitScriptBridge&) = delete;
    CWebkitScriptBridge& operator=(const CWebkitScriptBridge&) = delete;

    // The page's "fscommand": both texts go to the container as UTF-8.
    void FSCommand(const CAtlString& command, const CAtlString& arguments);
    // The page's "ready".
    void Ready();
    // The page finished loading: the object is redrawn.
    void PageLoaded();

    // Offered every saved state the host sends, before its script runs.
    // True when the bridge takes it over: the first one is held and set
    // through the container once the timer fires. Later ones go out at once
    // (false), and the first to go out drops the one still held, which
    // would otherwise overwrite it with older data.
    bool OfferSavedState(int id, const CAtlString& target, const CAtlString& value);
    bool IsHoldingState() const { return m_timer != nullptr && m_timer->IsPending(); }

private:
    void ReleaseHeldState();

    IFlashParent* m_pContainer;
    std::unique_ptr<IWebkitOneShotTimer> m_timer;
    // The content id of the message taken over, -99 until the first.
    int m_iTempAnnID = -99;
    CAtlString m_sTempVariable;
    CAtlString m_sTempData;
};

// The JavaScript string literal, between double quotation marks, that
// evaluates to text, every character intact.
CAtlString MakeJavaScriptStringLiteral(const CAtlString& text);

// Reads back a literal made by MakeJavaScriptStringLiteral (for checks);
// false for anything else.
bool ReadJavaScriptStringLiteral(const CAtlString& literal, CAtlString& text);

// The script that sets a variable of the movie.
CAtlString MakeSetFlashVarScript(const CAtlString& target, const CAtlString& value);

// The script that calls a player function without arguments ("Play",
// "StopPlay", "Rewind", "Forward", "Back", "IsPlaying"...).
CAtlString MakePlayerCallScript(const char* function);
