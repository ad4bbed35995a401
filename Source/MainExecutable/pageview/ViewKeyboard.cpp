#include "pageview/ViewKeyboard.h"

#include "foundation/Check.h"
#include "libVantricaDocument/DocumentUIState.h"
#include "pageview/InputMapping.h"
#include "pageview/ViewClipboard.h"
#include "pageview/WhiteboardView.h"

#include <QKeyEvent>

#include <algorithm>
#include <iterator>

namespace {

// The page keys and the page each turns to.
struct tagPAGE_KEY
{
    char16_t key;
    void (IDocumentUIState::*turn)();
};
constexpr tagPAGE_KEY kPageKeys[] = {
    {kCharPageDown, &IDocumentUIState::ViewNextPage},
    {kCharPageUp, &IDocumentUIState::ViewPreviousPage},
    {kCharHome, &IDocumentUIState::ViewFirstPage},
    {kCharEnd, &IDocumentUIState::ViewLastPage},
};

// The page key of a key character; null for any other key.
const tagPAGE_KEY* FindPageKey(char16_t key)
{
    const auto* found = std::find_if(std::begin(kPageKeys), std::end(kPageKeys),
                                     [key](const tagPAGE_KEY& entry) { return entry.key == key; });
    return found != std::end(kPageKeys) ? found : nullptr;
}

} // namespace

void CViewKeyboard::KeyPress(QKeyEvent* event)
{
    event->accept();
    if (std::find(m_keysDown.begin(), m_keysDown.end(), event->key()) == m_keysDown.end())
        m_keysDown.push_back(event->key());
    if (m_view.currentPage() == nullptr)
        return;
    const QString text = event->text();
    const char16_t k = KeyCharacter(event->key(), text);
    const char16_t c = k;

    // With nothing selected typed text goes to the last click point; the
    // key is still dispatched below.
    if (m_view.currentPage()->SelectionCommands().GetSelectedAnnotationCount() == 0 && !text.isEmpty() &&
        text.at(0).isPrint())
        insertText(text);
    if (m_view.currentPage() == nullptr)
        return;

    if (const tagPAGE_KEY* pageKey = FindPageKey(k)) {
        if (IDocumentUIState* state = m_view.UIState())
            (state->*pageKey->turn)();
        return;
    }
    switch (k) {
    case kCharForwardDelete:
    case kCharBackspace:
    case kCharDelete:
        if (m_view.clipboard().DoDelete(k) != S_OK) {
            // Nothing to delete: Delete steps back as a backspace would.
            if (k == kCharDelete && m_view.currentPage() != nullptr)
                IgnoreResult(m_view.currentPage()->OnInsertChar(m_view.input().lastClickedPoint(), kCharBackspace),
                             "the handler has acted; its answer changes nothing here");
            return;
        }
        break;
    default:
        break;
    }
    if (m_view.currentPage() != nullptr && c != 0)
        IgnoreResult(m_view.currentPage()->OnKeyDown(c, 0), "the handler has acted; its answer changes nothing here");
}

void CViewKeyboard::KeyRelease(QKeyEvent* event)
{
    event->accept();
    // A held key repeats its key-down only.
    if (event->isAutoRepeat())
        return;
    // One press is one action: the release of a key whose press a
    // shortcut took (Ctrl+Right turned the page already) does nothing.
    const auto pressed = std::find(m_keysDown.begin(), m_keysDown.end(), event->key());
    if (pressed == m_keysDown.end())
        return;
    m_keysDown.erase(pressed);
    if (IsKeyUpIgnored(event->key()) || m_view.currentPage() == nullptr)
        return;
    const char16_t c = KeyCharacter(event->key(), event->text());
    if (c != 0)
        IgnoreResult(m_view.currentPage()->OnKeyUp(c, 0), "the handler has acted; its answer changes nothing here");
}

void CViewKeyboard::insertText(const QString& text)
{
    IWhiteboardPage3* page = m_view.currentPage();
    if (page == nullptr || text.isEmpty())
        return;
    IgnoreResult(page->OnInsertChar(m_view.input().lastClickedPoint(), text.at(0).unicode()),
                 "the handler has acted; its answer changes nothing here");
}
