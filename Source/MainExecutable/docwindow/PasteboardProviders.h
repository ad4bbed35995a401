// CPasteboardProviders: the external data providers the pasteboard bridge
// keeps, one per kind of pasteboard. A write to a pasteboard replaces the
// provider of its kind (and the gallery item files that provider made);
// the providers of the other kinds, and their files, stay until their own
// next write, so a drag after a copy leaves the copy's files in place.
#pragma once

#include "shell/NonCopyable.h"

#include <memory>

class CExternalDataProvider;

enum class ePasteboardKind {
    General, // the system clipboard
    Drag,    // the data of a drag
    Other,   // a pasteboard of its own
};

class CPasteboardProviders : private CNonCopyable
{
public:
    CPasteboardProviders();
    ~CPasteboardProviders();

    // Makes the provider kept for the kind the current one (none when that
    // kind has not been written yet).
    void Select(ePasteboardKind kind);
    // Keeps the provider for the kind in place of the one before, which is
    // deleted, and makes it current.
    CExternalDataProvider* Replace(ePasteboardKind kind, std::unique_ptr<CExternalDataProvider> provider);
    CExternalDataProvider* Current() const { return m_current; }
    // Whether a provider is kept for the kind.
    bool Holds(ePasteboardKind kind) const;

private:
    // The member that holds a kind's provider.
    using ProviderSlot = std::unique_ptr<CExternalDataProvider> CPasteboardProviders::*;
    static ProviderSlot SlotOf(ePasteboardKind kind);
    std::unique_ptr<CExternalDataProvider>& Slot(ePasteboardKind kind);

    CExternalDataProvider* m_current = nullptr;
    std::unique_ptr<CExternalDataProvider> m_general;
    std::unique_ptr<CExternalDataProvider> m_drag;
    std::unique_ptr<CExternalDataProvider> m_other;
};
