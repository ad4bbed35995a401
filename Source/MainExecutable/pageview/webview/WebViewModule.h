// The web view's entry points as the program reaches them across its
// loadable module. Qt WebEngine is large and only hosted content uses it, so
// the program does not link it: the module that holds the web view (and
// links the engine) is loaded when the first movie needs a player or the
// plug-in check runs, and a lesson without hosted content never maps the
// engine's libraries nor starts its threads. The program and the module are
// built together, so the table is passed as it stands.
#pragma once

#include "foundation/AtlString.h"

#include <QString>

class IFlashParent;
class IWebkitInterface;

struct tagWEBVIEW_MODULE
{
    // A new web-view side for the container, or null where the engine
    // cannot start in this process.
    IWebkitInterface* (*makeContainer)(IFlashParent* container);
    // The plug-in check: false when the web view lists no such plug-in or
    // the engine cannot answer. prelude, when not null, runs in the page
    // first (tests give it a plug-in list of their own).
    bool (*readPluginDescription)(const QString* prelude, CAtlString* description);
};

// The one symbol the module exports: it gives the table.
inline constexpr const char* kWebViewModuleEntry = "VantricaWebViewModule";
using WebViewModuleEntry = const tagWEBVIEW_MODULE* (*)();
