// CGalleryObject: the header every gallery record starts with (its metadata
// and its kind), so that any record can be handed round as a
// CGalleryObject* and told apart by its kind; and what is asked of any
// record: its title, its collection, the actions it allows, its ancestry,
// and the order of records in every gallery list.
//
// Records are plain structures with native pointers, made and released only
// through CreateInstance and DeleteInstance, so that a whole tree can live
// in one gallery memory block. None of them locks itself: callers hold the
// gallery-wide lock.
#pragma once

#include "foundation/AtlArray.h"
#include "foundation/AtlString.h"
#include "foundation/AtlStringElementTraits.h"
#include "gallery/text/GalleryAllocator.h"

class CGalleryMetadata;
struct CGalleryManifest;

enum eGalleryObjectType : int32_t {
    eGalleryObjectNone = 0,
    eGalleryObjectFile = 1,
    eGalleryObjectActivity = 2,
    eGalleryObjectOrganization = 3,
    eGalleryObjectManifest = 4,
    eGalleryObjectSearchResults = 5,
    eGalleryObjectEarlierContent = 6,
    eGalleryObjectRepository = 8,
    eGalleryObjectOnlineResources = 9,
    eGalleryObjectDisconnectedManifest = 10,
    eGalleryObjectDisconnectedActivity = 11,
};

// What the user may do with an object, as a set of bits. The window tests the
// three named ones; the others are passed through to it as they are.
enum eGalleryAction : uint32_t {
    eGalleryActionNone = 0,
    eGalleryActionAcceptsDrop = 0x0004, // a folder: items may be dropped onto it
    eGalleryActionDrag = 0x0100,        // the object may be moved by dragging
    eGalleryActionEdit = 0x4000,        // properties may be edited; a folder takes moved objects
};

struct CGalleryObject
{
    // A bare header of kind 0 without metadata, or of a kind with the given
    // metadata (which it then owns). E_INVALIDARG for the kinds that have
    // records of their own (items, folders, organizations, collections).
    [[nodiscard]] static HRESULT CreateInstance(CGalleryObject** pp);
    [[nodiscard]] static HRESULT CreateInstance(eGalleryObjectType type, CGalleryMetadata* metadata,
                                                CGalleryObject** pp);
    // Deletes the metadata too.
    static void DeleteInstance(CGalleryObject** pp);

    eGalleryObjectType GetType() const { return m_eType; }
    void SetType(eGalleryObjectType type) { m_eType = type; }
    CGalleryMetadata* GetMetadata() const { return m_pMetadata; }
    void SetMetadata(CGalleryMetadata* metadata) { m_pMetadata = metadata; }
    // The metadata's identifier; EmptyString without metadata.
    const char16_t* GetIdentifier() const;
    // The title for the current language; EmptyString without a title.
    const char16_t* GetTitle() const;
    // What the gallery window shows: "My Content" for the My Content folder,
    // the folder name of a collection, "Untitled" for a folder or
    // organization without title.
    CAtlString GetDisplayTitle() const;
    // The collection the object belongs to (itself for a collection).
    CGalleryManifest* GetManifest() const;
    eGalleryAction GetActions() const;
    // Whether every action of the mask is allowed; an empty mask always is.
    bool GetAction(uint32_t mask) const;
    // Kinds 1, 2, 3, 4, 10 and 11: those whose metadata orders them.
    bool IsManifestObjectModelType() const;

    // The containers of an object, nearest first: folders, organization,
    // collection.
    static void GetAncestry(const CGalleryObject* object, CAtlArray<CGalleryObject*>& ancestry);
    // A total order: null last, objects without metadata after the others,
    // then sort text (the sort override, else the title), creation time,
    // identifier and finally the record's address.
    static int CompareObjects(const CGalleryObject* a, const CGalleryObject* b);
    // Removes null entries, sorts, and removes every entry whose identifier
    // equals the one kept before it. E_ABORT when cancel was set meanwhile;
    // S_FALSE for an array left empty.
    [[nodiscard]] static HRESULT SortRemoveDuplicates(CAtlArray<CGalleryObject*>& objects, const bool* cancel);
    // Sorts by CompareObjects; stops, leaving the array in some order, when
    // cancel is set. False when cancelled.
    static bool Sort(CGalleryObject** objects, size_t count, const bool* cancel);

    CGalleryMetadata* m_pMetadata;
    eGalleryObjectType m_eType;
};

// The header and the factory of a record of kind T, whose CreateInstance and
// DeleteInstance stand in for the bare header's.
template <typename T>
struct CGalleryObjectRecord : CGalleryObject, CGalleryRecordFactory<T>
{
    using CGalleryRecordFactory<T>::CreateInstance;
    using CGalleryRecordFactory<T>::DeleteInstance;
};
