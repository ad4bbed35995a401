// The one way the gallery engine allocates and frees the blocks its records
// keep their strings and arrays in. Blocks are zero-filled heap blocks; a
// slot that holds no block holds null (or EmptyString for a string slot).
// Memory that lies inside a registered gallery memory block (a whole record
// tree read in one piece) is never freed here one piece at a time.
//
// Every function takes the address of the slot. Counts and sizes are the
// 32-bit values the records store.
#pragma once

#include "foundation/WinTypes.h"

class CGalleryAllocator
{
public:
    // E_INVALIDARG when slot is null or *slot holds a block; S_FALSE with a
    // null *slot when count × size is 0; else a zero-filled block (S_OK) or
    // E_OUTOFMEMORY with the slot unchanged.
    [[nodiscard]] static HRESULT AllocateMemory(uint32_t count, uint32_t size, void** slot);
    // Grows (or shrinks) the block of *slot from oldCount to newCount
    // elements of size bytes, keeping the elements both counts hold and
    // zero-filling the rest. A new count of 0 frees the block (null slot).
    [[nodiscard]] static HRESULT ReallocateMemory(uint32_t oldCount, uint32_t newCount, uint32_t size, void** slot);
    // Frees *slot unless it is null, EmptyString or managed memory; the slot
    // is null afterwards in every case.
    static void FreeMemory(void** slot);
    // Removes element index of a list of *count elements: S_FALSE when index
    // is not below the count; the only element frees the block; otherwise
    // the later elements move down, the count drops by one and the freed last
    // element is zeroed (the block keeps its size).
    [[nodiscard]] static HRESULT RemoveListItem(uint32_t index, uint32_t* count, uint32_t size, void** slot);
    // Replaces the string of *slot by a copy of text (EmptyString for a null
    // text); the old string is freed unless it is EmptyString. text may be
    // the slot's own string. On E_OUTOFMEMORY the slot holds EmptyString.
    [[nodiscard]] static HRESULT AllocateString(const char16_t* text, char16_t** slot);
    // FreeMemory, then *slot = EmptyString.
    static void FreeString(char16_t** slot);
    // Whether the address lies inside a registered gallery memory block
    // (null and EmptyString count as managed: neither is ever freed).
    static bool IsManagedMemory(const void* address);

    // The typed forms the records use.
    template <typename T>
    [[nodiscard]] static HRESULT Allocate(uint32_t count, T** slot)
    {
        return AllocateMemory(count, sizeof(T), reinterpret_cast<void**>(slot));
    }
    template <typename T>
    [[nodiscard]] static HRESULT Reallocate(uint32_t oldCount, uint32_t newCount, T** slot)
    {
        return ReallocateMemory(oldCount, newCount, sizeof(T), reinterpret_cast<void**>(slot));
    }
    template <typename T>
    static void Free(T** slot)
    {
        FreeMemory(reinterpret_cast<void**>(slot));
    }

    // How every gallery record is made and released: E_INVALIDARG for a
    // null pp or one that is set; a zeroed record, initialised (a failed
    // initialisation is finalised and the record freed); released by
    // finalising it and freeing it unless it lies in managed memory.
    template <typename T>
    [[nodiscard]] static HRESULT CreateRecord(T** pp)
    {
        if (pp == nullptr || *pp != nullptr)
            return E_INVALIDARG;
        T* record = nullptr;
        HRESULT hr = Allocate(1, &record);
        if (FAILED(hr))
            return hr;
        hr = record->Initialize();
        if (FAILED(hr)) {
            record->Finalize();
            Free(&record);
            return hr;
        }
        *pp = record;
        return S_OK;
    }
    // Makes a record and appends it to the list, which holds it from then
    // on; a record the list refuses is released again (*pp null).
    template <typename TCollection, typename T>
    [[nodiscard]] static HRESULT CreateRecordIn(TCollection* collection, T** pp)
    {
        HRESULT hr = T::CreateInstance(pp);
        if (FAILED(hr))
            return hr;
        hr = collection->Add(*pp);
        if (FAILED(hr)) {
            (*pp)->Dispose();
            T::DeleteInstance(pp);
        }
        return hr;
    }
    template <typename T>
    static void DeleteRecord(T** pp)
    {
        if (pp == nullptr || *pp == nullptr)
            return;
        (*pp)->Finalize();
        Free(pp);
    }
    // The records a record owns, made into their slots in order through
    // their CreateInstance, stopping at the first failure (its result);
    // those made stay for the owner's Finalize. And deleted, in order.
    template <typename... T>
    [[nodiscard]] static HRESULT CreateRecords(T**... slots)
    {
        HRESULT hr = S_OK;
        ((hr = SUCCEEDED(hr) ? T::CreateInstance(slots) : hr), ...);
        return hr;
    }
    template <typename... T>
    static void DeleteRecords(T**... slots)
    {
        (T::DeleteInstance(slots), ...);
    }
    // Disposes each of the records that is set (what it holds goes), in
    // order, without deleting it: a record's Dispose before its Finalize.
    template <typename... T>
    static void DisposeEach(T*... records)
    {
        ((records != nullptr ? records->Dispose() : void()), ...);
    }
    // Releases a record together with what its lists hold: disposed, then
    // deleted through its DeleteInstance (*pp null afterwards). Nothing for
    // a null pp or *pp.
    template <typename T>
    static void DisposeRecord(T** pp)
    {
        if (pp == nullptr || *pp == nullptr)
            return;
        (*pp)->Dispose();
        T::DeleteInstance(pp);
    }
};

// The factory of a plain gallery record T: CreateInstance and DeleteInstance
// through CreateRecord and DeleteRecord.
template <typename T>
struct CGalleryRecordFactory
{
    // E_INVALIDARG for a null pp or one that is set; else a new record.
    [[nodiscard]] static HRESULT CreateInstance(T** pp) { return CGalleryAllocator::CreateRecord(pp); }
    // Finalizes the record and frees it unless it lies in managed memory.
    static void DeleteInstance(T** pp) { CGalleryAllocator::DeleteRecord(pp); }
};
