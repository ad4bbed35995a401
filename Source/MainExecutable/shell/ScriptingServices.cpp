/*
 * Keeps the three services as file-scope objects, handed out by reference and filed with the
 * service broker by InitializeServices. The navigator's and mutator's methods each fire an event
 * on m_delegate, so the listeners added through their add methods do the work. Each add method
 * returns what addEventListener answers. The script service also builds, on its first RunScript,
 * the hidden script page and its ScriptingObject as children of the application object, and runs
 * scripts through them.
 */
#include "shell/ScriptingServices.h"

#include "activecontent/ServiceBroker.h"
#include "foundation/Check.h"
#include "shell/ScriptingObject.h"

#include <QCoreApplication>

namespace {

// The program's services, made at load in this order and destroyed at exit.
CScriptService m_scriptService;
CPageNavigator m_pageNavigator;
CDocumentMutator m_documentMutator;
// Set before filing, so later calls do nothing, even after a registration that failed.
bool scripting_singletons_registered = false;

} // namespace

CScriptService& TheScriptService()
{
    return m_scriptService;
}

CPageNavigator& ThePageNavigator()
{
    return m_pageNavigator;
}

CDocumentMutator& TheDocumentMutator()
{
    return m_documentMutator;
}

void InitializeServices()
{
    if (!scripting_singletons_registered) {
        scripting_singletons_registered = true;
        IServiceBroker* broker = ServiceBroker::GetInstance();
        IgnoreResult(broker->registerComponent(static_cast<IGenericBase*>(&m_scriptService)),
                     "a service that cannot be filed is not found, and its callers do nothing");
        IgnoreResult(broker->registerComponent(static_cast<IGenericBase*>(&m_pageNavigator)),
                     "a service that cannot be filed is not found, and its callers do nothing");
        IgnoreResult(broker->registerComponent(static_cast<IGenericBase*>(&m_documentMutator)),
                     "a service that cannot be filed is not found, and its callers do nothing");
    }
}

// Page navigator.

CPageNavigator::CPageNavigator()
{
    initializeInterface(u"IGeneric", IID_IGeneric);
    // Declared under IGeneric and under its own GUID, the one a script's lookup uses.
    initializeInterface(u"ipagenavigator", IID_IPageNavigator);
}

void CPageNavigator::setCurrentPage(tagPAGEID page)
{
    // Fires no page-changed event; only the four moves and onPageChanged do.
    m_delegate.m_CPageNavigatorSetCurrentPage(page);
}

tagPAGEID CPageNavigator::getCurrentPageId()
{
    // The answer comes from the listeners of the question event.
    return m_delegate.m_CPageNavigatorGetCurrentPageId();
}

void CPageNavigator::nextPage()
{
    m_delegate.m_CPageNavigatorNextPage();
    // Fired after the move, so page-changed listeners see the page the move listeners left.
    m_delegate.m_CPageNavigatorPageChanged();
}

void CPageNavigator::previousPage()
{
    m_delegate.m_CPageNavigatorPreviousPage();
    m_delegate.m_CPageNavigatorPageChanged();
}

void CPageNavigator::firstPage()
{
    m_delegate.m_CPageNavigatorFirstPage();
    m_delegate.m_CPageNavigatorPageChanged();
}

void CPageNavigator::lastPage()
{
    m_delegate.m_CPageNavigatorLastPage();
    m_delegate.m_CPageNavigatorPageChanged();
}

void CPageNavigator::onPageChanged()
{
    m_delegate.m_CPageNavigatorPageChanged();
}

int CPageNavigator::addSetPageListener(const CTextListener& listener)
{
    return m_delegate.m_CPageNavigatorSetCurrentPage.addEventListener(listener);
}

int CPageNavigator::addGetPageListener(const CTextQuestionListener& listener)
{
    return m_delegate.m_CPageNavigatorGetCurrentPageId.addEventListener(listener);
}

int CPageNavigator::addNextPageListener(const CPageNavigatorListener& listener)
{
    return m_delegate.m_CPageNavigatorNextPage.addEventListener(listener);
}

int CPageNavigator::addPreviousPageListener(const CPageNavigatorListener& listener)
{
    return m_delegate.m_CPageNavigatorPreviousPage.addEventListener(listener);
}

int CPageNavigator::addFirstPageListener(const CPageNavigatorListener& listener)
{
    return m_delegate.m_CPageNavigatorFirstPage.addEventListener(listener);
}

int CPageNavigator::addLastPageListener(const CPageNavigatorListener& listener)
{
    return m_delegate.m_CPageNavigatorLastPage.addEventListener(listener);
}

int CPageNavigator::addPageChangedListener(const CPageNavigatorListener& listener)
{
    return m_delegate.m_CPageNavigatorPageChanged.addEventListener(listener);
}

// Document mutator.

CDocumentMutator::CDocumentMutator() : m_instanceGuid(CAtlString(IID_IDocumentMutator))
{
    initializeInterface(u"IGeneric", IID_IGeneric);
    initializeInterface(u"idocumentmutator", IID_IDocumentMutator);
}

void CDocumentMutator::insertPage()
{
    // Each mutation only fires its own event; document-changed listeners run only through
    // onDocumentChanged.
    m_delegate.m_CDocumentMutatorInsertPage();
}

void CDocumentMutator::deletePage()
{
    m_delegate.m_CDocumentMutatorDeletePage();
}

void CDocumentMutator::clearPage()
{
    m_delegate.m_CDocumentMutatorClearPage();
}

void CDocumentMutator::setPageName(const CAtlString& name)
{
    m_delegate.m_CDocumentMutatorSetPageName(name);
}

CAtlString CDocumentMutator::getPageName()
{
    return m_delegate.m_CDocumentMutatorGetPageName();
}

void CDocumentMutator::onDocumentChanged()
{
    m_delegate.m_CDocumentMutatorOnDocumentChanged();
}

int CDocumentMutator::addInsertPageListener(const CPageNavigatorListener& listener)
{
    return m_delegate.m_CDocumentMutatorInsertPage.addEventListener(listener);
}

int CDocumentMutator::addDeletePageListener(const CPageNavigatorListener& listener)
{
    return m_delegate.m_CDocumentMutatorDeletePage.addEventListener(listener);
}

int CDocumentMutator::addClearPageListener(const CPageNavigatorListener& listener)
{
    return m_delegate.m_CDocumentMutatorClearPage.addEventListener(listener);
}

int CDocumentMutator::addSetPageNameListener(const CTextListener& listener)
{
    return m_delegate.m_CDocumentMutatorSetPageName.addEventListener(listener);
}

int CDocumentMutator::addGetPageNameListener(const CTextQuestionListener& listener)
{
    return m_delegate.m_CDocumentMutatorGetPageName.addEventListener(listener);
}

int CDocumentMutator::addDocumentChangedListener(const CPageNavigatorListener& listener)
{
    return m_delegate.m_CDocumentMutatorOnDocumentChanged.addEventListener(listener);
}

// Script service.

CScriptService::CScriptService()
{
    initializeInterface(u"IGeneric", IID_IGeneric);
    initializeInterface(u"iscriptservice", IID_IScriptService);
}

CScriptService::~CScriptService()
{
    // Both go with the application object; at exit they are long gone.
    delete m_webView.data();
    delete m_scriptingObject.data();
}

void CScriptService::MakeWebView()
{
    QCoreApplication* application = QCoreApplication::instance();
    // Builds once. An existing page, or no application object yet, leaves things as they are, and
    // RunScript then returns false when there is no page.
    if (m_webView != nullptr || application == nullptr)
        return;
    // Reached only without a page; any ScriptingObject still held is deleted so the new page gets
    // a fresh delegate.
    delete m_scriptingObject.data();
    m_scriptingObject = new ScriptingObject(application);
    // Both are parented to the application object, so they are destroyed with it.
    m_webView = new CHiddenScriptPage(m_scriptingObject, application);
    // Runs the definitions now, so the page functions exist before the first script.
    m_webView->loadHTMLString(ScriptingObject::prefixScriptDefinitions());
}

ScriptingObject* CScriptService::scriptingObject() const
{
    // Null before the first RunScript builds it.
    return m_scriptingObject;
}

void CScriptService::evaluate(CAtlString script)
{
    // Only fires the event for its listeners; scripts are run by RunScript.
    m_delegate.m_CScriptServiceEvaluate(script);
}

int CScriptService::addEvaluateListener(const CDelegate<CAtlString>::listener_type& listener)
{
    return m_delegate.m_CScriptServiceEvaluate.addEventListener(listener);
}

bool CScriptService::RunScript(const char* script, CScriptListener* listener, unsigned int* errorLine,
                               CAtlString* errorText)
{
    (void)listener;
    // A null script fails at once, with the error text untouched and no page built.
    if (script == nullptr)
        return false;
    MakeWebView();
    if (m_webView == nullptr || m_scriptingObject == nullptr)
        return false;
    // The listener plays no part in the run.
    return m_scriptingObject->runScript(script, errorLine, errorText);
}
