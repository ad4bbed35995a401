// IWhiteboardPageFactory: where the page view gets its page objects. The
// program's factory makes the engine's own; tests hand in one that records
// what the view builds, so that they can see a page object replaced rather
// than reused.
#pragma once

#include "pageengine/DualWhiteboard.h"
#include "pageengine/WhiteboardPage.h"

class IWhiteboardPageFactory
{
public:
    virtual ~IWhiteboardPageFactory() = default;
    // Uninitialised page objects, owned by the caller (freed with Delete).
    virtual IWhiteboardPage3* CreateWhiteboardPage(const tagWBStrings& strings) = 0;
    // Null when this build has no side-by-side page object; the view then
    // shows one page.
    virtual IWhiteboardPage3* CreateDualWhiteboard(const tagWBStrings& strings) = 0;
};

// The engine's page objects.
class CEnginePageFactory : public IWhiteboardPageFactory
{
public:
    IWhiteboardPage3* CreateWhiteboardPage(const tagWBStrings& strings) override
    {
        return ::CreateWhiteboardPage(strings);
    }
    IWhiteboardPage3* CreateDualWhiteboard(const tagWBStrings& strings) override
    {
        return ::CreateDualWhiteboard(strings);
    }
};
