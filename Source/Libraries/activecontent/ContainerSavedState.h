// CContainerSavedState: a player container's side of its movie's saved
// state. The page object keeps the state; the container sends it to the
// movie once the movie registers for persistence (and remembers what it
// sent), hands the movie the host's state requests, and gives what the movie
// saves back to the page object, whose resources folder then keeps only the
// files the new state names. Without a page object nothing is sent or kept.
#pragma once

#include "foundation/AtlString.h"

class CVevoraroRizuvContainer;

class CContainerSavedState
{
public:
    explicit CContainerSavedState(CVevoraroRizuvContainer& container) : m_container(container) {}
    CContainerSavedState(const CContainerSavedState&) = delete;
    CContainerSavedState& operator=(const CContainerSavedState&) = delete;

    // The state and resource list sent to the movie.
    void OnSetState(const CAtlString& state, const CAtlString& resources);
    void OnRestoreInitialState();
    // The page object keeps the state; false without one.
    bool StorePersistanceData(const CAtlString& state);
    // Sends the page object's saved state to the movie, if it has one;
    // false without a page object or without a state.
    bool SetPersistanceData();
    // The same, on the movie's registration for persistence (arguments are
    // not read); false only without a page object.
    bool HandleInitialPersistenceState(const CAtlString& arguments);
    // The movie saved its state, for the content id: the page object keeps
    // it and cleans its resources folder.
    void HandlePersistSetState(int id, const CAtlString& state, const CAtlString& resources);

    // The state last sent to the movie; empty until one was.
    const CAtlString& GetRestoredState() const { return m_strRestoredState; }

private:
    CVevoraroRizuvContainer& m_container;
    CAtlString m_strRestoredState;
};
