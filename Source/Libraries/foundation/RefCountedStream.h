// TRefCountedStream: the base of this program's streams that live on the
// heap. It starts with the one reference of its maker, frees the stream at
// the last Release and answers QueryInterface as every stream does (itself
// for IID_IUnknown and IID_IStream); transactions and region locks are
// refused as by TUntransactedStream.
#pragma once

#include "foundation/Stream.h"

template <class Interface>
class TRefCountedStream : public TRefCounted<TUntransactedStream<Interface>>
{
public:
    [[nodiscard]] HRESULT QueryInterface(REFIID riid, void** ppvObject) override
    {
        return StreamQueryInterface(this, riid, ppvObject);
    }
};

// The base of the streams that are only written: they refuse to read, seek,
// size, copy, describe or clone themselves unless they say otherwise.
template <class Interface>
class TWriteOnlyStream : public TRefCountedStream<Interface>
{
public:
    [[nodiscard]] HRESULT Read(void*, ULONG, ULONG*) override { return E_NOTIMPL; }
    [[nodiscard]] HRESULT Seek(LARGE_INTEGER, DWORD, ULARGE_INTEGER*) override { return E_NOTIMPL; }
    [[nodiscard]] HRESULT SetSize(ULARGE_INTEGER) override { return E_NOTIMPL; }
    [[nodiscard]] HRESULT CopyTo(IStream*, ULARGE_INTEGER, ULARGE_INTEGER*, ULARGE_INTEGER*) override
    {
        return E_NOTIMPL;
    }
    [[nodiscard]] HRESULT Stat(STATSTG*, DWORD) override { return E_NOTIMPL; }
    [[nodiscard]] HRESULT Clone(IStream**) override { return E_NOTIMPL; }
};

// The base of the streams that are only read: they refuse writes and a new
// size.
template <class Interface>
class TReadOnlyStream : public TRefCountedStream<Interface>
{
public:
    [[nodiscard]] HRESULT Write(const void*, ULONG, ULONG*) override { return E_NOTIMPL; }
    [[nodiscard]] HRESULT SetSize(ULARGE_INTEGER) override { return E_NOTIMPL; }
};
