/*
 * ScriptingObject puts a facade of twelve closures into the hidden page's global scope. It answers
 * those calls by finding the page navigator or document mutator and calling it, and does nothing
 * when none is filed. CHiddenScriptPage runs a page's script elements in order on its engine,
 * telling its delegate first so the global exists before any page script runs. A watchdog thread
 * started with the page times each outermost evaluation and interrupts the engine once the limit
 * passes. evaluate and Watch share the depth, the run count and the stop flag under m_lock.
 */
#include "shell/ScriptingObject.h"

#include "activecontent/GenPtr.h"
#include "foundation/SystemCalls.h"
#include "shell/QtText.h"
#include "shell/ScriptingServices.h"

#include <QMetaObject>

#include <chrono>
#include <utility>

namespace {

// The name the page's scripts know the object by.
constexpr const char* kScriptingObjectName = "vantricaScriptingObject";

// What the page's scripts see under the object's name: twelve functions that
// call the object and nothing else of it (a Qt object shows its signals,
// slots and properties to scripts).
constexpr const char* kScriptingObjectFacade = "(function (o) { return {"
                                               " displayPage: function (page_id) { o.displayPage(page_id) },"
                                               " nextPage: function () { o.nextPage() },"
                                               " previousPage: function () { o.previousPage() },"
                                               " firstPage: function () { o.firstPage() },"
                                               " lastPage: function () { o.lastPage() },"
                                               " getCurrentPageId: function () { return o.getCurrentPageId() },"
                                               " insertPage: function () { o.insertPage() },"
                                               " deletePage: function () { o.deletePage() },"
                                               " clearPage: function () { o.clearPage() },"
                                               " setPageName: function (page_name) { o.setPageName(page_name) },"
                                               " getPageName: function () { return o.getPageName() },"
                                               " alert: function (message) { o.alert(message) }"
                                               " } })";

// A script value as the program's text: no value gives an empty text.
CAtlString TextOfScriptValue(const QJSValue& value)
{
    if (value.isUndefined() || value.isNull())
        return CAtlString();
    return AtlStringFromQ(value.toString());
}

// The services a script reaches, each under the GUID it is filed under.
template <class TService>
constexpr const char16_t* kServiceIID = nullptr;
// Only these two services have a GUID; any other service keeps the null of the primary template.
template <>
constexpr const char16_t* kServiceIID<IPageNavigator> = IID_IPageNavigator;
template <>
constexpr const char16_t* kServiceIID<IDocumentMutator> = IID_IDocumentMutator;

// Calls the command on the service if the application filed one: a script
// that runs while there is none changes nothing.
template <class TService, class... TParams, class... TArgs>
void CallService(void (TService::*command)(TParams...), TArgs&&... args)
{
    CGenPtr<TService> handle;
    // FindComponent answers null when no such service is filed, and the command is then skipped.
    if (TService* service = FindComponent(kServiceIID<TService>, handle))
        (service->*command)(std::forward<TArgs>(args)...);
}

// The text the service answers; empty while there is none.
template <class TService, class TResult>
QString TextOfService(TResult (TService::*query)())
{
    CGenPtr<TService> handle;
    TService* service = FindComponent(kServiceIID<TService>, handle);
    return service != nullptr ? QStringFromAtl((service->*query)()) : QString();
}

} // namespace

QString ScriptingObject::prefixScriptDefinitions()
{
    QString page;
    page.reserve(600);
    page += QStringLiteral("<html><head><script>\n");
    page += QStringLiteral("function displayPage( page_id ) { vantricaScriptingObject.displayPage(page_id) };\n");
    page += QStringLiteral("function nextPage() { vantricaScriptingObject.nextPage() };\n");
    page += QStringLiteral("function previousPage() { vantricaScriptingObject.previousPage() };\n");
    page += QStringLiteral("function firstPage() { vantricaScriptingObject.firstPage() };\n");
    page += QStringLiteral("function lastPage() { vantricaScriptingObject.lastPage() };\n");
    // The argument is dropped: the facade's getCurrentPageId takes none.
    page += QStringLiteral(
        "function getCurrentPageId( page_id ) { return vantricaScriptingObject.getCurrentPageId(page_id) };\n");
    page += QStringLiteral("function insertPage() { vantricaScriptingObject.insertPage() };\n");
    page += QStringLiteral("function deletePage() { vantricaScriptingObject.deletePage() };\n");
    page += QStringLiteral("function clearPage() { vantricaScriptingObject.clearPage() };\n");
    page += QStringLiteral("function setPageName( page_name ) { vantricaScriptingObject.setPageName(page_name) };\n");
    page += QStringLiteral("function getPageName() { return vantricaScriptingObject.getPageName() };\n");
    page += QStringLiteral("function alert( message ) { vantricaScriptingObject.alert( message ) };\n");
    page += QStringLiteral("</script></head></html>\n");
    return page;
}

void ScriptingObject::windowScriptObjectAvailable(CHiddenScriptPage* page)
{
    m_scriptObject = page;
    QJSEngine& engine = page->engine();
    // Explicit C++ ownership keeps the engine's collector from deleting the object once its
    // wrapper is unreachable.
    QJSEngine::setObjectOwnership(this, QJSEngine::CppOwnership);
    // Evaluating the facade gives a function. Calling it with the wrapped object returns the plain
    // object of closures, and that object, not the Qt wrapper, becomes the global.
    const QJSValue facade = engine.evaluate(QString::fromLatin1(kScriptingObjectFacade));
    engine.globalObject().setProperty(QString::fromLatin1(kScriptingObjectName),
                                      facade.call(QJSValueList{engine.newQObject(this)}));
}

bool ScriptingObject::runScript(const char* script, unsigned int* errorLine, CAtlString* errorString)
{
    (void)errorLine;
    if (m_scriptObject == nullptr) {
        // No page to run it in: the answer has no text.
        if (errorString != nullptr)
            errorString->Empty();
        return false;
    }
    // The try statement's completion value is the last expression's value, or the exception's text
    // from the catch. "nextPage()" gives undefined and returns true. "getPageName()" gives a
    // string and returns false with that string as the error text. throw new Error("x") gives
    // "Error: x".
    const QString program = QStringLiteral("try { %1 } catch (e) { e.toString() }").arg(QString::fromUtf8(script));
    const QJSValue result = m_scriptObject->evaluate(program);
    if (result.isUndefined())
        return true;
    if (errorString != nullptr)
        *errorString = AtlStringFromQ(result.toString());
    return false;
}

void ScriptingObject::displayPage(const QJSValue& page)
{
    // No argument, or null, gives an empty text, so displayPage() passes an empty page.
    CallService(&IPageNavigator::setCurrentPage, TextOfScriptValue(page));
}

void ScriptingObject::nextPage()
{
    CallService(&IPageNavigator::nextPage);
}

void ScriptingObject::previousPage()
{
    CallService(&IPageNavigator::previousPage);
}

void ScriptingObject::firstPage()
{
    CallService(&IPageNavigator::firstPage);
}

void ScriptingObject::lastPage()
{
    CallService(&IPageNavigator::lastPage);
}

QString ScriptingObject::getCurrentPageId()
{
    return TextOfService(&IPageNavigator::getCurrentPageId);
}

void ScriptingObject::insertPage()
{
    CallService(&IDocumentMutator::insertPage);
}

void ScriptingObject::deletePage()
{
    CallService(&IDocumentMutator::deletePage);
}

void ScriptingObject::clearPage()
{
    CallService(&IDocumentMutator::clearPage);
}

void ScriptingObject::setPageName(const QJSValue& name)
{
    CallService(&IDocumentMutator::setPageName, TextOfScriptValue(name));
}

QString ScriptingObject::getPageName()
{
    return TextOfService(&IDocumentMutator::getPageName);
}

void ScriptingObject::alert(const QJSValue& message)
{
    ATLTRACE("\n%ls\n", TextOfScriptValue(message).GetString());
}

// The hidden page.

CHiddenScriptPage::CHiddenScriptPage(ScriptingObject* delegate, QObject* parent)
    : QObject(parent), m_delegate(delegate), m_watchdog([this]() { Watch(); })
{}

CHiddenScriptPage::~CHiddenScriptPage()
{
    {
        std::lock_guard<std::mutex> lock(m_lock);
        // Set under the lock so that the watchdog's wait predicates see it.
        m_bStopping = true;
    }
    m_wake.notify_all();
    // Joined before the members go, since the thread uses the lock, the condition variable and the
    // engine.
    m_watchdog.join();
}

void CHiddenScriptPage::loadHTMLString(const QString& html)
{
    // A second load does nothing, so the delegate is told once and the page's scripts run once.
    if (m_bLoaded)
        return;
    m_bLoaded = true;
    // Told before the scripts run, so the global object is in place when they call it.
    if (m_delegate != nullptr)
        m_delegate->windowScriptObjectAvailable(this);
    // The page's script elements run in order.
    static const QString open = QStringLiteral("<script>");
    static const QString close = QStringLiteral("</script>");
    qsizetype from = 0;
    // Only the exact lowercase tag without attributes is found, and an element without its closing
    // tag ends the scan. The generated page has one element, so one evaluate runs all twelve
    // definitions.
    while ((from = html.indexOf(open, from)) >= 0) {
        const qsizetype start = from + open.size();
        const qsizetype end = html.indexOf(close, start);
        if (end < 0)
            break;
        evaluate(html.mid(start, end - start));
        from = end + close.size();
    }
}

QJSValue CHiddenScriptPage::evaluate(const QString& program)
{
    {
        std::lock_guard<std::mutex> lock(m_lock);
        // Only the outermost evaluation counts as a new run. A page function that evaluates again
        // raises the depth to 2 with the run unchanged, so the watchdog times the whole outermost
        // evaluation against one limit.
        if (m_nDepth++ == 0)
            m_nRun++;
    }
    // Wakes the watchdog from its idle wait for a depth above zero.
    m_wake.notify_all();
    // Runs without the lock, so the watchdog can take it and interrupt.
    QJSValue result = m_engine.evaluate(program);
    bool outermost = false;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        outermost = --m_nDepth == 0;
    }
    if (outermost) {
        m_wake.notify_all();
        // The watchdog interrupts only under the lock, while an evaluation
        // runs: none can come after this.
        m_engine.setInterrupted(false);
    }
    return result;
}

void CHiddenScriptPage::setTimeLimit(int milliseconds)
{
    std::lock_guard<std::mutex> lock(m_lock);
    // The watchdog reads it when it starts timing a run; a run already being timed keeps the old
    // limit.
    m_nTimeLimitMs = milliseconds;
}

void CHiddenScriptPage::Watch()
{
    std::unique_lock<std::mutex> lock(m_lock);
    while (!m_bStopping) {
        if (m_nDepth == 0) {
            // Idle until an evaluation starts or the page stops.
            m_wake.wait(lock, [this]() { return m_bStopping || m_nDepth > 0; });
            continue;
        }
        // The predicate ends the timing when this run finishes or a new outermost one has started.
        // For example, a run may end at 2 s and the next begin before the watchdog wakes; the loop
        // then gives the new run the full limit.
        const unsigned run = m_nRun;
        const bool ended = m_wake.wait_for(lock, std::chrono::milliseconds(m_nTimeLimitMs),
                                           [this, run]() { return m_bStopping || m_nDepth == 0 || m_nRun != run; });
        if (!ended) {
            // With the default limit, an evaluation still running at 5000 ms is interrupted here.
            // The watchdog then waits for that run to end, so it interrupts the run only once, and
            // evaluate clears the flag.
            m_engine.setInterrupted(true);
            m_wake.wait(lock, [this, run]() { return m_bStopping || m_nDepth == 0 || m_nRun != run; });
        }
    }
}
