// Buses whose host listens to the persistence or the drag-and-drop kind and
// fires its operations from transcripts.
//
// A transcript's host text holds two values as "first|second" (split at the
// last bar; without one, the second is empty), numbers as "10 -5". What the
// host hears with two values comes as two steps: the operation with the
// first, then "<operation>.<name>" with the second; an area is heard as
// "left top right bottom".
#pragma once

#include "BusFixture.h"

#include "activecontent/DragAndDropComponent.h"
#include "activecontent/PersistenceComponent.h"

#include <sstream>
#include <utility>

// The application's interface of a kind, or null.
template <class I>
I* HostInterface(const char16_t* guid)
{
    CGenPtr<I> host;
    return host.QueryInterface(guid) ? host.operator->() : nullptr;
}

// A bus whose host listens to one kind: THost, the kind's host interface
// found under kHostIID, is handed to Listen before each test.
template <class THost, const char16_t* const& kHostIID>
class KindFixture : public BusFixture
{
protected:
    static THost* Host() { return HostInterface<THost>(kHostIID); }

    void SetUp() override
    {
        BusFixture::SetUp();
        THost* const host = Host();
        ASSERT_NE(host, nullptr);
        Listen(*host);
    }

    // Adds the test's listeners and the transcripts' host operations.
    virtual void Listen(THost& host) = 0;
};

inline std::pair<CAtlString, CAtlString> SplitHostText(const CAtlString& text)
{
    const int bar = text.ReverseFind(u'|');
    if (bar < 0)
        return {text, CAtlString()};
    return {text.Left(bar), text.Mid(bar + 1)};
}

class PersistenceFixture : public KindFixture<IPersistenceHostComponent, IID_IPersistenceHostComponent>
{
protected:
    void Listen(IPersistenceHostComponent& host) override
    {
        host.addOnSetStateListener([this](int id, const CAtlString& state, const CAtlString& resources) {
            Hear("OnSetState", id, state);
            Hear("OnSetState.resources", id, resources);
        });
        m_player.AddHostOperation("OnWriteState", [](int id, const CAtlString&) { Host()->OnWriteState(id); });
        m_player.AddHostOperation("OnRestoreInitial", [](int id, const CAtlString&) { Host()->OnRestoreInitial(id); });
        m_player.AddHostOperation("SetState", [](int id, const CAtlString& text) {
            const auto [state, resources] = SplitHostText(text);
            Host()->SetState(id, state, resources);
        });
    }
};

class DragAndDropFixture : public KindFixture<IDragAndDropHostComponent, IID_IDragAndDropHostComponent>
{
protected:
    void Listen(IDragAndDropHostComponent& host) override
    {
        host.addOnSubscribeListener([this](int id, const CAtlString& name) { Hear("OnSubscribe", id, name); });
        host.addOnUnsubscribeListener([this](int id, const CAtlString& name) { Hear("OnUnsubscribe", id, name); });
        host.addDoDragDropListener([this](int id, const CAtlString& data, const CAtlString& dataType) {
            Hear("DoDragDrop", id, data);
            Hear("DoDragDrop.dataType", id, dataType);
        });
        host.addDoDragScreenCaptureListener([this](int id, tagRECT area) {
            Hear("DoDragScreenCapture", id,
                 TextOf(std::to_string(area.left) + " " + std::to_string(area.top) + " " + std::to_string(area.right) +
                        " " + std::to_string(area.bottom)));
        });
        host.addSupportedTypeListener([this](int id, const CAtlString& type) { Hear("SupportedType", id, type); });
        m_player.AddHostOperation("DragDropEnter", [](int id, const CAtlString& text) {
            const auto [data, dataType] = SplitHostText(text);
            Host()->DragDropEnter(id, data, dataType);
        });
        m_player.AddHostOperation("DragDropDrop", [](int id, const CAtlString& text) {
            const auto [data, dataType] = SplitHostText(text);
            Host()->DragDropDrop(id, data, dataType);
        });
        m_player.AddHostOperation("DragDropLeave", [](int id, const CAtlString&) { Host()->DragDropLeave(id); });
        m_player.AddHostOperation("DragDropOver", [](int id, const CAtlString& text) {
            std::istringstream numbers(Utf8Of(text));
            int x = 0;
            int y = 0;
            numbers >> x >> y;
            Host()->DragDropOver(id, x, y);
        });
    }
};
