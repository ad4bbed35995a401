// The scripting services the application offers hosted content and web
// pages through the service broker: page navigation, document changes and
// script evaluation. None of them does the work itself: every operation
// fires its event, and the page views listen (and act when they are the
// target). There is one object of each for the whole program; the first
// page view registers them with InitializeServices().
#pragma once

#include "activecontent/ScriptService.h"
#include "libVantricaDocument/DocumentTypes.h"

#include <QPointer>

#include <boost/signals2/dummy_mutex.hpp>
#include <boost/signals2/signal.hpp>
#include <boost/signals2/signal_type.hpp>

#include <type_traits>
#include <vector>

class CHiddenScriptPage;
class ScriptingObject;

inline constexpr const char16_t* IID_IPageNavigator = u"{706C572F-C69D-495d-B2A2-0CF23A639344}";
inline constexpr const char16_t* IID_IDocumentMutator = u"{4036A806-2D2C-44f3-AA8F-66DDB9646461}";

// The answer of a question put to every listener: the last one that gave a
// non-empty text. Views that are not the target answer empty, so the target
// view answers whichever view was made last; with no target the text is
// empty.
struct CLastAnswer
{
    using result_type = CAtlString;
    template <typename InputIterator>
    CAtlString operator()(InputIterator first, InputIterator last) const
    {
        CAtlString answer;
        for (; first != last; ++first) {
            CAtlString given = *first;
            if (!given.IsEmpty())
                answer = given;
        }
        return answer;
    }
};

// One operation's listeners in the order they were added, with the
// connections made, which are cut when the event goes.
template <typename Signature>
class CServiceEvent;

template <typename R, typename... Args>
class CServiceEvent<R(Args...)>
{
    using combiner_type =
        std::conditional_t<std::is_void_v<R>, boost::signals2::optional_last_value<void>, CLastAnswer>;

public:
    using signal_type = typename boost::signals2::signal_type<
        R(Args...), boost::signals2::keywords::combiner_type<combiner_type>,
        boost::signals2::keywords::mutex_type<boost::signals2::dummy_mutex>>::type;
    using listener_type = typename signal_type::slot_type;

    CServiceEvent() = default;
    CServiceEvent(const CServiceEvent&) = delete;
    CServiceEvent& operator=(const CServiceEvent&) = delete;
    ~CServiceEvent()
    {
        for (auto& connection : m_connections)
            connection.disconnect();
    }

    // The listener's index: the number of listeners added before it.
    int addEventListener(const listener_type& listener)
    {
        m_connections.push_back(m_signal.connect(listener, boost::signals2::at_back));
        return static_cast<int>(m_connections.size()) - 1;
    }

    // Each listener gets its own copy of the arguments.
    R operator()(Args... args) const { return m_signal(args...); }

private:
    signal_type m_signal;
    std::vector<boost::signals2::connection> m_connections;
};

using CPageNavigatorListener = CServiceEvent<void()>::listener_type;
using CTextListener = CServiceEvent<void(CAtlString)>::listener_type;
using CTextQuestionListener = CServiceEvent<CAtlString()>::listener_type;

class IPageNavigator : public virtual IGenericBase
{
public:
    ~IPageNavigator() override = default;
    virtual void setCurrentPage(tagPAGEID page) = 0;
    // The target view's page; empty when no view is the target.
    virtual tagPAGEID getCurrentPageId() = 0;
    // The four turns fire their own event, then the page-changed one.
    virtual void nextPage() = 0;
    virtual void previousPage() = 0;
    virtual void firstPage() = 0;
    virtual void lastPage() = 0;
    virtual void onPageChanged() = 0;
    virtual int addSetPageListener(const CTextListener& listener) = 0;
    virtual int addGetPageListener(const CTextQuestionListener& listener) = 0;
    virtual int addNextPageListener(const CPageNavigatorListener& listener) = 0;
    virtual int addPreviousPageListener(const CPageNavigatorListener& listener) = 0;
    virtual int addFirstPageListener(const CPageNavigatorListener& listener) = 0;
    virtual int addLastPageListener(const CPageNavigatorListener& listener) = 0;
    virtual int addPageChangedListener(const CPageNavigatorListener& listener) = 0;
};

class IDocumentMutator : public virtual IGenericBase
{
public:
    ~IDocumentMutator() override = default;
    virtual void insertPage() = 0;
    virtual void deletePage() = 0;
    virtual void clearPage() = 0;
    virtual void setPageName(const CAtlString& name) = 0;
    virtual CAtlString getPageName() = 0;
    virtual void onDocumentChanged() = 0;
    virtual int addInsertPageListener(const CPageNavigatorListener& listener) = 0;
    virtual int addDeletePageListener(const CPageNavigatorListener& listener) = 0;
    virtual int addClearPageListener(const CPageNavigatorListener& listener) = 0;
    virtual int addSetPageNameListener(const CTextListener& listener) = 0;
    virtual int addGetPageNameListener(const CTextQuestionListener& listener) = 0;
    virtual int addDocumentChangedListener(const CPageNavigatorListener& listener) = 0;
};

struct CPageNavigatorDelegate
{
    CServiceEvent<void(tagPAGEID)> m_CPageNavigatorSetCurrentPage;
    CServiceEvent<tagPAGEID()> m_CPageNavigatorGetCurrentPageId;
    CServiceEvent<void()> m_CPageNavigatorNextPage;
    CServiceEvent<void()> m_CPageNavigatorPreviousPage;
    CServiceEvent<void()> m_CPageNavigatorFirstPage;
    CServiceEvent<void()> m_CPageNavigatorLastPage;
    CServiceEvent<void()> m_CPageNavigatorPageChanged;
};

class CPageNavigator : public IPageNavigator
{
public:
    CPageNavigator();

    void setCurrentPage(tagPAGEID page) override;
    tagPAGEID getCurrentPageId() override;
    void nextPage() override;
    void previousPage() override;
    void firstPage() override;
    void lastPage() override;
    void onPageChanged() override;
    int addSetPageListener(const CTextListener& listener) override;
    int addGetPageListener(const CTextQuestionListener& listener) override;
    int addNextPageListener(const CPageNavigatorListener& listener) override;
    int addPreviousPageListener(const CPageNavigatorListener& listener) override;
    int addFirstPageListener(const CPageNavigatorListener& listener) override;
    int addLastPageListener(const CPageNavigatorListener& listener) override;
    int addPageChangedListener(const CPageNavigatorListener& listener) override;

private:
    CPageNavigatorDelegate m_delegate;
};

struct CDocumentMutatorDelegate
{
    CServiceEvent<void()> m_CDocumentMutatorInsertPage;
    CServiceEvent<void()> m_CDocumentMutatorDeletePage;
    CServiceEvent<void()> m_CDocumentMutatorClearPage;
    CServiceEvent<void(CAtlString)> m_CDocumentMutatorSetPageName;
    CServiceEvent<CAtlString()> m_CDocumentMutatorGetPageName;
    CServiceEvent<void()> m_CDocumentMutatorOnDocumentChanged;
};

// No part of the application listens to it: page edits and names asked for
// by web pages change nothing, and the page name is empty.
class CDocumentMutator : public IDocumentMutator
{
public:
    CDocumentMutator();

    void insertPage() override;
    void deletePage() override;
    void clearPage() override;
    void setPageName(const CAtlString& name) override;
    CAtlString getPageName() override;
    void onDocumentChanged() override;
    int addInsertPageListener(const CPageNavigatorListener& listener) override;
    int addDeletePageListener(const CPageNavigatorListener& listener) override;
    int addClearPageListener(const CPageNavigatorListener& listener) override;
    int addSetPageNameListener(const CTextListener& listener) override;
    int addGetPageNameListener(const CTextQuestionListener& listener) override;
    int addDocumentChangedListener(const CPageNavigatorListener& listener) override;

private:
    // The GUID it is filed under: the one its clients look for.
    CAtlStringA m_instanceGuid;
    CDocumentMutatorDelegate m_delegate;
};

struct CScriptServiceDelegate
{
    CServiceEvent<void(CAtlString)> m_CScriptServiceEvaluate;
};

// Runs scripts in a hidden page whose script object reaches the page
// navigator and the document mutator. The page (a script engine without a
// window, with a watchdog thread) is made by the first script once the
// application object exists, and goes with the application object: a
// lesson without scripts never pays for it.
class CScriptService : public IScriptService
{
public:
    CScriptService();
    ~CScriptService() override;
    CScriptService(const CScriptService&) = delete;
    CScriptService& operator=(const CScriptService&) = delete;

    void evaluate(CAtlString script) override;
    int addEvaluateListener(const CDelegate<CAtlString>::listener_type& listener) override;
    // The first call makes the page; false while there is no application
    // object. The listener is not used.
    bool RunScript(const char* script, CScriptListener* listener, unsigned int* errorLine,
                   CAtlString* errorText) override;

    // Makes the hidden page and loads it, once, when an application object
    // exists.
    void MakeWebView();
    // The page's script object (null until the first script).
    ScriptingObject* scriptingObject() const;

private:
    QPointer<CHiddenScriptPage> m_webView;
    QPointer<ScriptingObject> m_scriptingObject;
    CScriptServiceDelegate m_delegate;
};

// Registers the three services with the broker on the first call. The
// script service's page waits for the first script.
void InitializeServices();

// The program's one object of each service.
CScriptService& TheScriptService();
CPageNavigator& ThePageNavigator();
CDocumentMutator& TheDocumentMutator();
