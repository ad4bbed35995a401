// Element policy shared by the engine's container templates (CAtlArray,
// CAtlMap, CAtlList, CArray, CSimpleArray): argument types, equality, hashing
// of keys, and the rule that decides which types an array may hold by value.
//
// The arrays move their elements between buffers and along a buffer with a
// plain memory move, never with copy construction and destruction. That is
// only correct for types whose value does not depend on their own address:
//
//   * trivially copyable types (integers, enumerations, pointers, plain
//     records such as points and identifiers) qualify automatically;
//   * classes that consist of one owning pointer (the engine's strings, paths
//     and interface holders) or of such members only (records of strings)
//     opt in by specialising IsBitwiseRelocatable:
//
//         template <> struct IsBitwiseRelocatable<tagPAGEID> : std::true_type {};
//
//     next to the class, so that every user of the array sees it.
//     CAtlString and CAtlStringA opt in through AtlStringElementTraits.h.
//     A handle that only points elsewhere (a weak reference, a connection
//     handle) qualifies too; one that points into itself never does.
//
// The arrays check the rule where their type is named, so the element type
// must be complete there.
//
// Most standard-library classes (std::string with its in-object buffer,
// std::list, anything holding a pointer into itself) are not relocatable this
// way; an array of them fails to compile instead of corrupting memory. The
// lists and maps never move a node once it is made, so they hold any type.
#pragma once

#include "foundation/WinTypes.h"

#include <cstddef>
#include <cstdint>
#include <type_traits>

// An iteration position of the lists and maps: the node itself, null for none.
struct __POSITION
{};
using POSITION = __POSITION*;

template <typename T>
struct IsBitwiseRelocatable : std::bool_constant<std::is_trivially_copyable_v<T>>
{};

template <typename T>
concept BitwiseRelocatable = IsBitwiseRelocatable<std::remove_cv_t<T>>::value;

// Hash of a run of UTF-16 units: h = h * 33 + unit, wrapping in 32 bits.
inline ULONG AtlHashUnits(const char16_t* pUnits, size_t nUnits)
{
    ULONG nHash = 0;
    for (size_t i = 0; i < nUnits; i++)
        nHash = nHash * 33u + static_cast<ULONG>(static_cast<uint16_t>(pUnits[i]));
    return nHash;
}

// Hash of a run of 8-bit units. The bytes count as signed, so 0x80 to 0xFF add
// -128 to -1; stored tables and bin orders depend on this.
inline ULONG AtlHashBytes(const char* pBytes, size_t nBytes)
{
    ULONG nHash = 0;
    for (size_t i = 0; i < nBytes; i++)
        nHash = nHash * 33u + static_cast<ULONG>(static_cast<int32_t>(static_cast<signed char>(pBytes[i])));
    return nHash;
}

template <typename T>
class CDefaultElementTraits
{
public:
    using INARGTYPE = const T&;
    using OUTARGTYPE = T&;

    static bool CompareElements(const T& element1, const T& element2) { return element1 == element2; }

    // Integers, enumerations and pointers hash to their own value, cut to the
    // low 32 bits (a 64-bit pointer keeps the bits that vary).
    static ULONG Hash(const T& element) requires(std::is_integral_v<T> || std::is_enum_v<T> || std::is_pointer_v<T>)
    {
        if constexpr (std::is_pointer_v<T>)
            return static_cast<ULONG>(reinterpret_cast<uintptr_t>(element));
        else if constexpr (std::is_enum_v<T>)
            return static_cast<ULONG>(static_cast<std::underlying_type_t<T>>(element));
        else
            return static_cast<ULONG>(element);
    }
};

// Specialised for key types with a hash of their own (the engine's strings).
template <typename T>
class CElementTraits : public CDefaultElementTraits<T>
{};
