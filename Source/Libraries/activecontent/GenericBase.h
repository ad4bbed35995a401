// The root of the component model: every component and every service offered
// to hosted content answers for one or more interfaces, each known by a GUID
// string in registry form. The service broker stores objects as IGeneric*
// under those GUIDs; callers cast to the interface they need at run time.
#pragma once

#include "foundation/AtlArray.h"
#include "foundation/AtlString.h"
#include "foundation/AtlStringElementTraits.h"

// The GUID that stands for IGeneric itself. Every component lists it first,
// and the broker never files anything under it.
inline constexpr const char16_t* IID_IGeneric = u"{00000000-0000-0000-0000-000000000000}";

class IGeneric
{
public:
    virtual ~IGeneric() {}
};

// One registered (GUID, interface name) pair. Note the constructor takes the
// name first while the fields keep the GUID first.
class CGUIDHolder
{
public:
    CGUIDHolder() = default;
    CGUIDHolder(const CAtlString& name, const CAtlString& guid) : m_GUID(guid), m_name(name) {}
    CGUIDHolder(const CGUIDHolder& other) = default;
    CGUIDHolder& operator=(const CGUIDHolder& other) = default;

    CAtlString m_GUID;
    CAtlString m_name;
};

template <>
struct IsBitwiseRelocatable<CGUIDHolder> : std::true_type
{};

// Every component and service interface derives from this one virtually, so
// that an object implementing several interfaces carries one registry and one
// use count.
class IGenericBase : public IGeneric
{
public:
    ~IGenericBase() override;

    // The object itself when one of its GUIDs equals guid without regard to
    // letter case (raising the use count), else null.
    virtual IGeneric* queryInterface(CAtlString guid);
    // Lowers the use count; the GUID is not examined and nothing is freed.
    virtual void destroyInterface(CAtlString guid);
    // Copies the registered pairs, in registration order, into the first
    // count elements of guids, which must hold countSupportedInterfaces().
    virtual void getGUIDs(int& count, CGUIDHolder* guids);
    virtual void registerGUID();
    virtual int countSupportedInterfaces();

    void initializeInterface(CAtlString name, CAtlString guid);
    // Counts one use as a queryInterface that finds one of the GUIDs does,
    // for a handle that found the object before: GUIDs are only ever added,
    // so what matched once still matches.
    void countUse() { m_nUseCount++; }

protected:
    // Counts uses only; it never decides the object's lifetime.
    int m_nUseCount = 0;

private:
    CAtlArray<CGUIDHolder> m_interfaces;
};
