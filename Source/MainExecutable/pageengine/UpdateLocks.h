// Guards over the page's update locks: each takes its lock when made and
// gives it back when it goes, so that a change of several steps repaints
// once, and an early return or an exception never leaves a lock held.
#pragma once

class INotePageController;
class IWhiteboardPageUtilities;

// Holds the page's thumbnail updates back while it lives.
class CThumbnailLock
{
public:
    explicit CThumbnailLock(INotePageController* controller);
    ~CThumbnailLock();
    CThumbnailLock(const CThumbnailLock&) = delete;
    CThumbnailLock& operator=(const CThumbnailLock&) = delete;

private:
    INotePageController* m_pController;
};

// Gathers the controller's redraw requests and asks for one redraw of them
// at the end.
class CUIUpdateLock
{
public:
    explicit CUIUpdateLock(INotePageController* controller);
    ~CUIUpdateLock();
    CUIUpdateLock(const CUIUpdateLock&) = delete;
    CUIUpdateLock& operator=(const CUIUpdateLock&) = delete;

private:
    INotePageController* m_pController;
};

// Holds the page's own redraw requests back and sends them merged at the
// end.
class CPageRedrawLock
{
public:
    explicit CPageRedrawLock(IWhiteboardPageUtilities* page);
    ~CPageRedrawLock();
    CPageRedrawLock(const CPageRedrawLock&) = delete;
    CPageRedrawLock& operator=(const CPageRedrawLock&) = delete;

private:
    IWhiteboardPageUtilities* m_pPage;
};
