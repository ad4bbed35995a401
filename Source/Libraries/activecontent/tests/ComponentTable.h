// Every component of the bus with the pairs it must register, in order, so
// that tests can walk all kinds through one table.
#pragma once

#include "activecontent/DebugMessageComponent.h"
#include "activecontent/DragAndDropComponent.h"
#include "activecontent/FlashCommunicationComponent.h"
#include "activecontent/InjectionComponent.h"
#include "activecontent/MessageComponent.h"
#include "activecontent/PenComponent.h"
#include "activecontent/PenTrayComponent.h"
#include "activecontent/PersistenceComponent.h"
#include "activecontent/ScriptingComponent.h"
#include "activecontent/TextRecognitionComponent.h"
#include "activecontent/WindowControlComponent.h"
#include "foundation/FilePathText.h"

#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

// One row of the table: the kind's name as tests print it, a factory for a fresh component, and
// the pairs it must register.
struct ComponentKind
{
    const char* kind;
    // A plain function pointer, so each test builds its own component and owns it through
    // IGenericBase.
    std::unique_ptr<IGenericBase> (*make)();
    // (GUID, name) pairs in registration order.
    std::vector<std::pair<std::u16string, std::u16string>> pairs;
};

// Names each parameterised case after its kind.
inline std::ostream& operator<<(std::ostream& out, const ComponentKind& kind)
{
    return out << kind.kind;
}

template <class C>
std::unique_ptr<IGenericBase> MakeComponent()
{
    return std::make_unique<C>();
}

// Paired with u"IGeneric" as the first pair of every kind.
inline const std::u16string kZeroGUID = u"{00000000-0000-0000-0000-000000000000}";

inline std::u16string Upper(std::u16string text)
{
    // Only ASCII letters change; every other character is left as is.
    for (char16_t& c : text) {
        if (c >= u'a' && c <= u'z')
            c = static_cast<char16_t>(c - u'a' + u'A');
    }
    return text;
}

inline std::u16string Lower(std::u16string text)
{
    for (char16_t& c : text) {
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c - u'A' + u'a');
    }
    return text;
}

// A kind's pairs: the generic pair, then the host interface's (for a kind
// that has one) and the library interface's, each named after the kind in
// lower case: "i<kind>hostcomponents" and "i<kind>libcomponents".
template <class C>
ComponentKind Kind(const char* kind, const char16_t* hostGUID, const char16_t* libGUID)
{
    // The narrow name is widened one char at a time, which keeps only plain ASCII names right.
    // "PenTray" becomes "pentray", giving "ipentrayhostcomponents" and "ipentraylibcomponents".
    const std::u16string name = Lower(std::u16string(kind, kind + std::char_traits<char>::length(kind)));
    ComponentKind made{kind, MakeComponent<C>, {{kZeroGUID, u"IGeneric"}}};
    // A null host GUID drops the host pair, so Scripting and FlashCommunication get two pairs and
    // every other kind gets three.
    if (hostGUID != nullptr)
        made.pairs.emplace_back(hostGUID, u"i" + name + u"hostcomponents");
    made.pairs.emplace_back(libGUID, u"i" + name + u"libcomponents");
    return made;
}

inline std::vector<ComponentKind> AllComponentKinds()
{
    return {
        Kind<CPenComponent>("Pen", u"{9FC376F6-5354-4c02-BC1F-174E55CB6843}",
                            u"{1CE5FDF4-0C0C-495b-9F48-C7C29BD5E4EA}"),
        Kind<CPenTrayComponent>("PenTray", u"{2EFDFD40-536B-4ff0-AB5F-95092B7559DB}",
                                u"{BE606A91-B868-4614-A3E4-BAE6B1A733B9}"),
        Kind<CWindowControlComponent>("WindowControl", u"{0CF474D8-5681-47a4-964C-A884506E8F63}",
                                      u"{25FAE795-1EA3-4584-AA04-27D56B6F511E}"),
        Kind<CDragAndDropComponent>("DragAndDrop", u"{8C3EE321-B79C-45ad-ADE4-C04188647EF0}",
                                    u"{2A6144C3-BE33-468e-B040-559B52EE5023}"),
        Kind<CPersistenceComponent>("Persistence", u"{96F541E6-92E1-4fb7-8D66-810D02C95BC0}",
                                    u"{011C8B5C-C8FC-445c-895B-3CA9C58B3614}"),
        Kind<CTextRecognitionComponent>("TextRecognition", u"{E6A3EBBE-609B-4374-AD44-7DCB8994CCC3}",
                                        u"{FF4DC8AC-707E-465c-A661-C5B14C543470}"),
        Kind<CMessageComponent>("Message", u"{3CE6F500-DCE2-46dd-B047-5DDF6E137DC5}",
                                u"{81FA1DF5-5079-4189-A913-FD67981DA6B0}"),
        Kind<CInjectionComponent>("Injection", u"{C5632529-1933-4077-BB3D-260BAEB2AD4A}",
                                  u"{9B2B25CB-4AFE-4b21-850D-1F480CC6AE10}"),
        Kind<CDebugMessageComponent>("DebugMessage", u"{DC4D5F2F-2B84-416d-806B-BA68E05A25FC}",
                                     u"{0FEDF6CF-3B01-4727-BB11-E6D7A83385A0}"),
        Kind<CScriptingComponent>("Scripting", nullptr, u"{3D51F7B4-5A4A-492e-A58D-2C3F883246B3}"),
        Kind<CFlashCommunicationComponent>("FlashCommunication", nullptr, u"{BAD1D057-CBFA-4539-B8C8-1DF1E186A214}"),
    };
}

// Reads the use count that a component keeps for itself.
struct UseCountPeek : IGenericBase
{
    // m_nUseCount is named through a class derived from IGenericBase, so its member pointer can be
    // applied to any IGenericBase object, not only to a UseCountPeek. No UseCountPeek is ever
    // built.
    static int Of(const IGenericBase& object) { return object.*(&UseCountPeek::m_nUseCount); }
};

inline int UseCount(const IGenericBase& object)
{
    // Only reads the field; nothing is called on the object.
    return UseCountPeek::Of(object);
}
