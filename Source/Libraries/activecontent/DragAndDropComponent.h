// The component of drag and drop: drags over a movie told to it, and drags the
// movie starts.
#pragma once

#include "activecontent/ComponentBase.h"
#include "activecontent/Delegate.h"
#include "activecontent/GenericBase.h"
#include "foundation/AtlString.h"
#include "foundation/Rect.h"

// The host interface is registered under this GUID, paired in the constructor with the name
// idraganddrophostcomponents.
inline constexpr const char16_t* IID_IDragAndDropHostComponent = u"{8C3EE321-B79C-45ad-ADE4-C04188647EF0}";
// Bridges find the library interface by this GUID, because CDragAndDropEvent passes it to its base
// as kLibraryIID.
inline constexpr const char16_t* IID_IDragAndDropLibComponent = u"{2A6144C3-BE33-468e-B040-559B52EE5023}";

// Holds one delegate per operation, shared by both interfaces: the side that calls an operation
// fires its delegate, and the listeners added through the other side hear it. The three aliases
// that take a content id, data and data type name the same type.
class CDragAndDropDelegates : public CSubscriptionDelegates
{
public:
    using CDragDropEnterDelegate = CDelegate<int, CAtlString, CAtlString>;
    using CDragDropDropDelegate = CDelegate<int, CAtlString, CAtlString>;
    using CDoDragDropDelegate = CDelegate<int, CAtlString, CAtlString>;
    using CDoDragScreenCaptureDelegate = CDelegate<int, tagRECT>;
    using CDragDropLeaveDelegate = CDelegate<int>;
    using CDragDropOverDelegate = CDelegate<int, int, int>;
    using CSupportedTypeDelegate = CDelegate<int, CAtlString>;

    // Fired through the host's DragDropEnter and heard by listeners added through the library's
    // DragDropEnter listener operations; each field below pairs the two sides in the same way.
    CDragDropEnterDelegate m_DragDropEnter;
    CDragDropDropDelegate m_DragDropDrop;
    CDoDragDropDelegate m_DoDragDrop;
    CDoDragScreenCaptureDelegate m_DoDragScreenCapture;
    CDragDropLeaveDelegate m_DragDropLeave;
    CDragDropOverDelegate m_DragDropOver;
    CSupportedTypeDelegate m_SupportedType;
};

// The application's side.
class IDragAndDropHostComponent : public virtual IGenericBase
{
public:
    // The host fires enter, drop, leave and over toward the movies, and it adds listeners for the
    // operations the movies start.
    DECLARE_SUBSCRIPTION_OPERATIONS(CDragAndDropDelegates)
    virtual void DragDropEnter(int id, CAtlString data, CAtlString dataType) = 0;
    virtual void DragDropDrop(int id, CAtlString data, CAtlString dataType) = 0;
    DECLARE_LISTENER_OPERATIONS(CDragAndDropDelegates, DoDragDrop)
    DECLARE_LISTENER_OPERATIONS(CDragAndDropDelegates, DoDragScreenCapture)
    virtual void DragDropLeave(int id) = 0;
    // x and y reach the movie unchanged, as the x and y elements of the over message.
    virtual void DragDropOver(int id, int x, int y) = 0;
    DECLARE_LISTENER_OPERATIONS(CDragAndDropDelegates, SupportedType)
    ~IDragAndDropHostComponent() override = default;
};

// The side of the event bridges that stand for the movies.
class IDragAndDropLibComponent : public virtual IGenericBase
{
public:
    // This mirrors the host: the bridges fire the operations the movie starts and listen for the
    // four drag messages that go to the movie.
    DECLARE_SUBSCRIPTION_OPERATIONS(CDragAndDropDelegates)
    DECLARE_LISTENER_OPERATIONS(CDragAndDropDelegates, DragDropEnter)
    DECLARE_LISTENER_OPERATIONS(CDragAndDropDelegates, DragDropDrop)
    virtual void DoDragDrop(int id, CAtlString data, CAtlString dataType) = 0;
    // area comes from the movie's capturearea element and may be empty when that element is
    // missing.
    virtual void DoDragScreenCapture(int id, tagRECT area) = 0;
    DECLARE_LISTENER_OPERATIONS(CDragAndDropDelegates, DragDropLeave)
    DECLARE_LISTENER_OPERATIONS(CDragAndDropDelegates, DragDropOver)
    virtual void SupportedType(int id, CAtlString dataType) = 0;
    ~IDragAndDropLibComponent() override = default;
};

// Implements both sides in one object, so a call through either interface reaches the listeners
// added through the other. Both interfaces derive virtually from IGenericBase, so the object holds
// a single generic base.
class CDragAndDropComponent : public IDragAndDropHostComponent,
                              public IDragAndDropLibComponent,
                              public CComponentBase<CDragAndDropDelegates>
{
public:
    CDragAndDropComponent();

    IMPLEMENT_SUBSCRIPTION_OPERATIONS(CDragAndDropDelegates)
    void DragDropEnter(int id, CAtlString data, CAtlString dataType) override
    {
        // The listeners run synchronously in the order they were added, each with its own copy of
        // data and dataType, before this call returns.
        Fire(&CDragAndDropDelegates::m_DragDropEnter, id, data, dataType);
    }
    void DragDropDrop(int id, CAtlString data, CAtlString dataType) override
    {
        Fire(&CDragAndDropDelegates::m_DragDropDrop, id, data, dataType);
    }
    // The host's listeners for a drag the movie starts; a bridge fires them through the library's
    // DoDragDrop below.
    IMPLEMENT_LISTENER_OPERATIONS(CDragAndDropDelegates, DoDragDrop)
    IMPLEMENT_LISTENER_OPERATIONS(CDragAndDropDelegates, DoDragScreenCapture)
    void DragDropLeave(int id) override { Fire(&CDragAndDropDelegates::m_DragDropLeave, id); }
    void DragDropOver(int id, int x, int y) override { Fire(&CDragAndDropDelegates::m_DragDropOver, id, x, y); }
    IMPLEMENT_LISTENER_OPERATIONS(CDragAndDropDelegates, SupportedType)
    IMPLEMENT_LISTENER_OPERATIONS(CDragAndDropDelegates, DragDropEnter)
    IMPLEMENT_LISTENER_OPERATIONS(CDragAndDropDelegates, DragDropDrop)
    void DoDragDrop(int id, CAtlString data, CAtlString dataType) override
    {
        // This is reached only when a bridge's doDragDrop message holds both a data element and a
        // dataType element.
        Fire(&CDragAndDropDelegates::m_DoDragDrop, id, data, dataType);
    }
    void DoDragScreenCapture(int id, tagRECT area) override
    {
        // The rectangle is passed by value, so every listener gets its own copy.
        Fire(&CDragAndDropDelegates::m_DoDragScreenCapture, id, area);
    }
    IMPLEMENT_LISTENER_OPERATIONS(CDragAndDropDelegates, DragDropLeave)
    IMPLEMENT_LISTENER_OPERATIONS(CDragAndDropDelegates, DragDropOver)
    void SupportedType(int id, CAtlString dataType) override
    {
        // This carries one data type that a movie takes, tagged with that movie's content id.
        Fire(&CDragAndDropDelegates::m_SupportedType, id, dataType);
    }
};
