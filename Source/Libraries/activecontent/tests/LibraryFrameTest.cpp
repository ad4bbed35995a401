// The library's start and its "register" fscommand: which registrations make
// a bridge, and what the library looks like before and after it starts.
#include "BusFixture.h"
#include "ComponentTable.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>

namespace {

// The library is expected to be uninitialized when the test begins: there is no controller and
// every interface query fails. After `Initialize`, the same queries must all succeed with non-null
// pointers.
TEST(LibraryFrame, BeforeInitializeNoComponentIsFoundAndAfterItEveryOneIs)
{
    // Given `ResetForTesting`. The first expectation only holds if nothing earlier left the
    // library initialized.
    ProcessStateGuard state(&VevoraroRizuv::ResetForTesting);
    EXPECT_EQ(VevoraroRizuv::GetController(), nullptr);
    for (const ComponentKind& kind : AllComponentKinds()) {
        // Starts at 1, so each kind's `pairs[0]` is never queried here; only the later pairs'
        // first strings are.
        for (size_t i = 1; i < kind.pairs.size(); i++) {
            CGenPtr<IGenericBase> handle;
            // The query is made by the interface's name as a C string; a failed query returns
            // false.
            EXPECT_FALSE(handle.QueryInterface(kind.pairs[i].first.c_str())) << kind.kind;
        }
    }
    VevoraroRizuv::Initialize();
    for (const ComponentKind& kind : AllComponentKinds()) {
        for (size_t i = 1; i < kind.pairs.size(); i++) {
            CGenPtr<IGenericBase> handle;
            EXPECT_TRUE(handle.QueryInterface(kind.pairs[i].first.c_str())) << kind.kind;
            // Success alone is not enough; the handle must also hold a live pointer afterwards.
            EXPECT_NE(handle.operator->(), nullptr) << kind.kind;
        }
    }
}

// The version is compared as UTF-16 text. IDs count up from 0 on each call, and `ResetForTesting`
// restarts the count.
TEST(LibraryFrame, VersionAndContentIDs)
{
    ProcessStateGuard state(&VevoraroRizuv::ResetForTesting);
    EXPECT_EQ(std::u16string(VevoraroRizuv::GetFlashLibraryVersion().GetString()), u"1.0.1");
    EXPECT_EQ(VevoraroRizuv::GetUniqueID(), 0);
    EXPECT_EQ(VevoraroRizuv::GetUniqueID(), 1);
    EXPECT_EQ(VevoraroRizuv::GetUniqueID(), 2);
    // Resetting mid-test shows the ID counter is part of the state reset clears: the next ID is 0
    // again, not 3.
    VevoraroRizuv::ResetForTesting();
    EXPECT_EQ(VevoraroRizuv::GetUniqueID(), 0);
}

class RegistrationTest : public BusFixture
{};

// `first` is read before the extra `Initialize`. One more `Initialize` followed by a single
// `Shutdown` must leave that same controller in place, and one trace must still be heard exactly
// once.
TEST_F(RegistrationTest, InitializingTwiceKeepsOneControllerAndOneDebugBridge)
{
    ClibVevoraroRizuvController* const first = VevoraroRizuv::GetController();
    VevoraroRizuv::Initialize();
    VevoraroRizuv::Shutdown();
    EXPECT_EQ(VevoraroRizuv::GetController(), first);
    EXPECT_EQ(Replay("movie trace once\nheard OnTraceMessage once\n"), "");
}

// Wraps `children` in a versioned root after the command. For example, `Registration("register",
// "<object>a</object>")` gives `movie register <registration
// version="1"><object>a</object></registration>` plus a newline.
std::string Registration(const std::string& command, const std::string& children)
{
    return "movie " + command + " <registration version=\"1\">" + children + "</registration>\n";
}

TEST_F(RegistrationTest, TheMessageTypeInAnyLetterCaseMakesABridge)
{
    // Gives each spelling its own object, `chat0` to `chat3`, so the four registrations are
    // distinct and four bridges result.
    int n = 0;
    for (const std::string type : {"MessageListener", "messagelistener", "MESSAGELISTENER", "mEsSaGeLiStEnEr"}) {
        const std::string object = "chat" + std::to_string(n++);
        EXPECT_EQ(Replay(Registration("register", "<object>" + object + "</object><type>" + type +
                                                      "</type><variable>in</variable>") +
                         "movie " + object + " <onSendFlashMessage>" + type + "</onSendFlashMessage>\n" +
                         "heard onSendFlashMessage " + type + "\n"),
                  "")
            << type;
    }
    // One bridge per object: four spellings, four objects.
    EXPECT_EQ(MessageBridges(), 4u);
}

TEST_F(RegistrationTest, TheCommandInAnyLetterCaseAndTheChildrenInAnyOrder)
{
    // Upper-case command, mixed-case child names and reversed child order. The host text then
    // reaches `a:in` wrapped with id 31 and CDATA.
    EXPECT_EQ(Replay(Registration("REGISTER", "<Variable>in</Variable><TYPE>MessageListener</TYPE><object>a</object>") +
                     "movie a <onSendFlashMessage>x</onSendFlashMessage>\nheard onSendFlashMessage x\n"
                     "host onSendHostMessage y\n"
                     "set a:in <onSendHostMessage><id>31</id><![CDATA[y]]></onSendHostMessage>\n"),
              "");
}

// Registrations that make no bridge: each leaves a movie's messages unheard.
TEST_F(RegistrationTest, RegistrationsThatMakeNothing)
{
    std::vector<std::string> texts;
    for (const std::string text : {
             "<registration><object>a</object><variable>v</variable></registration>",
             "<registration><object>a</object><type>Message</type><variable>v</variable></registration>",
             "<registration><object>a</object><type> MessageListener</type><variable>v</variable></registration>",
             "<registration><object>a</object><type>MessageListener</type><type>DragDropListener</type></registration>",
             "<registration><object>a</object><type><![CDATA[]]></type></registration>",
             "<?xml version=\"1.0\"?>",
             "<!-- <registration><object>a</object><type>MessageListener</type></registration> -->",
             "",
             "not xml",
             "<registration><object>a</object><type>MessageListener</type>",
         })
        texts.push_back(text);
    for (const std::string& text : texts) {
        // Each text is registered for object `a`, then `a` sends a message; no `heard` line is
        // expected.
        EXPECT_EQ(Replay("movie register " + text + "\nmovie a <onSendFlashMessage>x</onSendFlashMessage>\n"), "")
            << text;
        // Neither bridge count grows for any of the cases: no type, an unknown type, a padded
        // type, two types with none a message type, an empty CDATA type, no element, a comment,
        // empty input, non-XML, and an unclosed root.
        EXPECT_EQ(MessageBridges(), 0u) << text;
        EXPECT_EQ(WindowKindBridges(), 0u) << text;
    }
    // Another command than "register" registers nothing either.
    EXPECT_EQ(Replay(Registration("registers", "<object>a</object><type>MessageListener</type>") +
                     "movie a <onSendFlashMessage>x</onSendFlashMessage>\n"),
              "");
    // `registers` is not taken as `register`, so still no bridge.
    EXPECT_EQ(MessageBridges(), 0u);
}

// The pen, pen-tray, window, recognition, injection and scripting kinds
// each make a bridge of their own, which does not hear the message kind's
// operations.
TEST_F(RegistrationTest, TheOtherKindsMakeTheirOwnBridges)
{
    // The lambdas capture `controller` by reference, so each count is read after its own
    // registration.
    ClibVevoraroRizuvController* controller = VevoraroRizuv::GetController();
    // Each type name, in varied letter case, paired with a reader of its own manager's bridge
    // count.
    const std::pair<std::string, std::function<size_t()>> kinds[] = {
        {"xylistener", [&] { return controller->GetPenEventManager().GetBridgeCount(); }},
        {"PENTRAYLISTENER", [&] { return controller->GetPenTrayEventManager().GetBridgeCount(); }},
        {"WindowListener", [&] { return controller->GetWindowControlEventManager().GetBridgeCount(); }},
        {"RecognitionListener", [&] { return controller->GetTextRecognitionEventManager().GetBridgeCount(); }},
        {"injectoreventlistener", [&] { return controller->GetInjectionEventManager().GetBridgeCount(); }},
        {"SCRIPTINGLISTENER", [&] { return controller->GetScriptingEventManager().GetBridgeCount(); }},
    };
    // Each type doubles as its object name, so the six registrations never share an object.
    for (const auto& [type, count] : kinds) {
        EXPECT_EQ(Replay(Registration("register", "<object>" + type + "</object><type>" + type +
                                                      "</type><variable>v</variable>") +
                         "movie " + type + " <onSendFlashMessage>x</onSendFlashMessage>\n"),
                  "")
            << type;
        // Exactly one bridge in that kind's own manager after its registration.
        EXPECT_EQ(count(), 1u) << type;
    }
    // Three of the six kinds are counted by `WindowKindBridges`.
    EXPECT_EQ(WindowKindBridges(), 3u);
    // None of the six adds a message bridge, and their objects' `onSendFlashMessage` goes unheard.
    EXPECT_EQ(MessageBridges(), 0u);
}

// `XYListener` comes first and `MessageListener` second; the later one decides, so the message is
// heard.
TEST_F(RegistrationTest, TheLaterOfTwoTypeChildrenCounts)
{
    EXPECT_EQ(Replay(Registration("register", "<object>a</object><type>XYListener</type><type>MessageListener</type>"
                                              "<variable>v</variable>") +
                     "movie a <onSendFlashMessage>x</onSendFlashMessage>\nheard onSendFlashMessage x\n"),
              "");
}

// A child without text keeps what an earlier one of its name set; the root's
// own name does not matter.
TEST_F(RegistrationTest, AnEmptyChildKeepsTheEarlierValue)
{
    // `<object/>` and the empty `<variable>` do not clear `a` and `v`, so the host text is set on
    // `a:v`. The root is named `anything`.
    EXPECT_EQ(Replay("movie register <anything><object>a</object><object/><type>MessageListener</type>"
                     "<variable>v</variable><variable></variable></anything>\n"
                     "host onSendHostMessage z\n"
                     "set a:v <onSendHostMessage><id>31</id><![CDATA[z]]></onSendHostMessage>\n"),
              "");
}

// A CJK object, an accented variable and a non-ASCII attribute value; the set target must come
// back as the same `對話:boîte`.
TEST_F(RegistrationTest, NamesOutsideLatin1SurviveRegistration)
{
    EXPECT_EQ(Replay("movie register <r version=\"é\"><object>對話</object><type>MessageListener</type>"
                     "<variable>boîte</variable></r>\n"
                     "movie 對話 <onSendFlashMessage>x</onSendFlashMessage>\nheard onSendFlashMessage x\n"
                     "host onSendHostMessage y\n"
                     "set 對話:boîte <onSendHostMessage><id>31</id><![CDATA[y]]></onSendHostMessage>\n"),
              "");
}

} // namespace
