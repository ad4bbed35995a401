// The component of injection: XML content, text or a screen capture a movie
// asks to put onto the page at one of its points.
#pragma once

#include "activecontent/ComponentBase.h"
#include "activecontent/Delegate.h"
#include "activecontent/GenericBase.h"
#include "foundation/AtlString.h"
#include "foundation/Rect.h"

// The ids under which the constructor registers the host and library sides.
inline constexpr const char16_t* IID_IInjectionHostComponent = u"{C5632529-1933-4077-BB3D-260BAEB2AD4A}";
inline constexpr const char16_t* IID_IInjectionLibComponent = u"{9B2B25CB-4AFE-4b21-850D-1F480CC6AE10}";

// One delegate per library operation. Each delegate takes that operation's arguments in the same
// order: content id, x, y, then the payload.
class CInjectionDelegates
{
public:
    using CInjectTextDelegate = CDelegate<int, int, int, CAtlString>;
    using CInjectXMLDelegate = CDelegate<int, int, int, CAtlString, CAtlString>;
    using CInjectScreenCaptureDelegate = CDelegate<int, int, int, tagRECT>;

    CInjectTextDelegate m_InjectText;
    CInjectXMLDelegate m_InjectXML;
    CInjectScreenCaptureDelegate m_InjectScreenCapture;
};

// The application's side.
class IInjectionHostComponent : public virtual IGenericBase
{
public:
    // One set of listener operations per delegate, named after the operation it carries, so the
    // application can listen to each injection kind separately.
    DECLARE_LISTENER_OPERATIONS(CInjectionDelegates, InjectText)
    DECLARE_LISTENER_OPERATIONS(CInjectionDelegates, InjectXML)
    DECLARE_LISTENER_OPERATIONS(CInjectionDelegates, InjectScreenCapture)
    ~IInjectionHostComponent() override = default;
};

// The side of the event bridges that stand for the movies.
class IInjectionLibComponent : public virtual IGenericBase
{
public:
    // id is the movie's content id and x, y the point the movie named. Strings are taken by value
    // and passed on unchanged.
    virtual void InjectText(int id, int x, int y, CAtlString text) = 0;
    virtual void InjectXML(int id, int x, int y, CAtlString type, CAtlString xml) = 0;
    virtual void InjectScreenCapture(int id, int x, int y, tagRECT area) = 0;
    ~IInjectionLibComponent() override = default;
};

// Both sides live in one object. Bridges call the library operations, and each call is handed to
// the host's listeners through the delegates kept by CComponentBase.
class CInjectionComponent : public IInjectionHostComponent,
                            public IInjectionLibComponent,
                            public CComponentBase<CInjectionDelegates>
{
public:
    CInjectionComponent();

    IMPLEMENT_LISTENER_OPERATIONS(CInjectionDelegates, InjectText)
    IMPLEMENT_LISTENER_OPERATIONS(CInjectionDelegates, InjectXML)
    IMPLEMENT_LISTENER_OPERATIONS(CInjectionDelegates, InjectScreenCapture)
    void InjectText(int id, int x, int y, CAtlString text) override
    {
        // Fire is given the delegate member for this operation and the arguments in the delegate's
        // parameter order. All three operations follow this pattern.
        Fire(&CInjectionDelegates::m_InjectText, id, x, y, text);
    }
    void InjectXML(int id, int x, int y, CAtlString type, CAtlString xml) override
    {
        Fire(&CInjectionDelegates::m_InjectXML, id, x, y, type, xml);
    }
    void InjectScreenCapture(int id, int x, int y, tagRECT area) override
    {
        Fire(&CInjectionDelegates::m_InjectScreenCapture, id, x, y, area);
    }
};
