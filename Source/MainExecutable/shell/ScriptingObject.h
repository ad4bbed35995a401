// ScriptingObject: how the scripts of the hidden page reach the page
// navigator and the document mutator, and how the application runs scripts
// in that page. The page it generates defines twelve page functions that
// call it under the name "vantricaScriptingObject".
//
// CHiddenScriptPage: the page without a window, a script engine that loads
// the generated page later, from the event loop, as a web view would, and
// then hands its script object to the ScriptingObject.
#pragma once

#include "foundation/AtlString.h"

#include <QJSEngine>
#include <QJSValue>
#include <QObject>
#include <QString>

#include <condition_variable>
#include <mutex>
#include <thread>

class CHiddenScriptPage;

class ScriptingObject : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // The page the hidden page loads: the definitions of the page functions.
    static QString prefixScriptDefinitions();

    // The page's script environment is ready: scripts see the object under
    // its name from now on.
    void windowScriptObjectAvailable(CHiddenScriptPage* page);

    // Runs the script (UTF-8) in the page, inside a try block: true when it
    // leaves no value. Otherwise the value (the exception's text when it
    // threw) goes to errorString when that is not null. The error line is
    // never written.
    bool runScript(const char* script, unsigned int* errorLine, CAtlString* errorString);

    // The page functions; a missing service makes them do nothing and
    // answer empty texts.
    Q_INVOKABLE void displayPage(const QJSValue& page);
    Q_INVOKABLE void nextPage();
    Q_INVOKABLE void previousPage();
    Q_INVOKABLE void firstPage();
    Q_INVOKABLE void lastPage();
    Q_INVOKABLE QString getCurrentPageId();
    Q_INVOKABLE void insertPage();
    Q_INVOKABLE void deletePage();
    Q_INVOKABLE void clearPage();
    Q_INVOKABLE void setPageName(const QJSValue& name);
    Q_INVOKABLE QString getPageName();
    // Goes to the debug trace only; nothing is shown.
    Q_INVOKABLE void alert(const QJSValue& message);

private:
    // The page once its script environment is ready; null before.
    CHiddenScriptPage* m_scriptObject = nullptr;
};

class CHiddenScriptPage : public QObject
{
    Q_OBJECT

public:
    // The delegate is told when the page's script environment is ready.
    CHiddenScriptPage(ScriptingObject* delegate, QObject* parent);
    ~CHiddenScriptPage() override;

    // Loads the page now: its scripts have run when this returns.
    void loadHTMLString(const QString& html);
    bool isLoaded() const { return m_bLoaded; }
    QJSEngine& engine() { return m_engine; }

    // Evaluates a program; one that runs past the time limit is stopped
    // with an error, so a page's endless loop cannot hang the program.
    QJSValue evaluate(const QString& program);

    // How long one evaluation may run, in milliseconds.
    void setTimeLimit(int milliseconds);

private:
    void Watch();

    ScriptingObject* m_delegate;
    QJSEngine m_engine;
    bool m_bLoaded = false;

    // The watchdog of long evaluations.
    std::mutex m_lock;
    std::condition_variable m_wake;
    bool m_bStopping = false;
    int m_nTimeLimitMs = 5000;
    // Evaluations under way (a page function may evaluate again) and the
    // number of outermost ones begun, which tells the watchdog one from the
    // next.
    int m_nDepth = 0;
    unsigned m_nRun = 0;
    std::thread m_watchdog;
};
