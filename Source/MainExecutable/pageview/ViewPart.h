// CViewPart: the base of the parts a page view's work is split into
// (clipboard, formatting, keys, links, printing...). Each part works on the
// one view that owns it and lives as long as that view; copying one would
// leave two parts acting for the same view, so parts are never copied.
#pragma once

class CWhiteboardView;

class CViewPart
{
public:
    // Public so that a part can take it over with `using`.
    explicit CViewPart(CWhiteboardView& view) : m_view(view) {}
    CViewPart(const CViewPart&) = delete;
    CViewPart& operator=(const CViewPart&) = delete;

protected:
    ~CViewPart() = default;

    CWhiteboardView& m_view;
};
