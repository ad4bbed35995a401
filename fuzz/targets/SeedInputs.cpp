/*
 * Builds the seed corpus for the fuzz targets: each Add*Seeds function appends SeedInput records
 * (target, file name, bytes) to one shared vector, and MakeSeedInputs calls every adder in a fixed
 * order after clearing the client software version info. The base64 seeds come from encoding
 * sample byte strings with the project's encoder. The message seeds create each message, serialize
 * its body, and store it behind a one-byte index into FuzzMessageReceivers(). The same bodies,
 * framed one after another, also make one stream for the frame reader. SeedBytes runs a single
 * adder into a fresh vector and returns one seed's bytes, so a seed can be built on another's.
 */
#include "targets/SeedInputs.h"

#include "SocketLib/MessageConstants.h"
#include "SocketLib/Messages.h"
#include "SocketLib/TestSupport/SocketLibTestSupport.h"
#include "foundation/Base64Conversions.h"
#include "libVantricaDocument/GalleryItemFileHelper.h"
#include "targets/SocketLibFuzzSupport.h"

#include <cstring>
#include <functional>
#include <utility>

namespace {
// Encodes each case with ConvertRawBytesIntoBase64String, passing its prefix. The one-, two- and
// three-byte cases cover each remainder of a three-byte group, so each padding form appears.
void AddBase64Seeds(std::vector<SeedInput>& seeds)
{
    struct Case
    {
        const char* name;
        std::string bytes;
        const char* prefix;
    };
    // Every byte value from 0 to 255 once, 256 bytes in all, so that every encoder input value is
    // used.
    std::string all;
    for (int i = 0; i < 256; ++i)
        all.push_back(static_cast<char>(i));
    const Case cases[] = {
        {"one_byte.b64", "A", ""},      {"two_bytes.b64", "AB", ""},
        {"three_bytes.b64", "ABC", ""}, {"text.b64", "<page name=\"Page 1\"/>\n", ""},
        {"all_bytes.b64", all, ""},     {"prefixed.b64", "hello", "+ "},
    };
    for (const Case& c : cases) {
        // The result is copied with its own length rather than read up to a terminator.
        CAtlStringA text = ConvertRawBytesIntoBase64String(reinterpret_cast<const BYTE*>(c.bytes.data()),
                                                           static_cast<DWORD>(c.bytes.size()), CAtlStringA(c.prefix));
        seeds.push_back({"base64", c.name, std::string(text.GetString(), static_cast<size_t>(text.GetLength()))});
    }
}

// Builds a board whose fields all follow from seed, so two seeds give boards that differ. For seed
// 1: value1 1, value2 2, value3 3, grid[0][0] to grid[3][3] run from 1 to 16, and value15 is 51.
tagKDSDK_BOARD_SETTINGS MakeBoard(int seed, const char16_t* name)
{
    tagKDSDK_BOARD_SETTINGS r;
    // Zeroing first gives unset fields and padding the same bytes on every run, and leaves the
    // name terminated.
    std::memset(&r, 0, sizeof r);
    r.value1 = seed;
    r.value2 = seed + 1;
    r.value3 = static_cast<uint8_t>(seed + 2);
    r.gridCountX = 2;
    r.gridCountY = 2;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r.grid[i][j] = seed + i * 4 + j;
    // Stops at the terminator or at NAME_UNITS - 1 units, so the last unit keeps the zero from the
    // memset.
    for (int i = 0; name[i] && i < tagKDSDK_BOARD_SETTINGS::NAME_UNITS - 1; ++i)
        r.name[i] = name[i];
    r.flag12 = 1;
    r.value15 = seed + 50;
    return r;
}

void AddMessageSeeds(std::vector<SeedInput>& seeds)
{
    // Static so that the lambdas below, which capture nothing, can still refer to it.
    static const unsigned char bytes[5] = {9, 8, 7, 6, 5};
    const CVariableData variable(5, CVariableData::DATA_TYPE_INT32, 77, CVariableData::DATA_TYPE_STRING_W, u"x",
                                 CVariableData::DATA_TYPE_DOUBLE, 2.5, CVariableData::DATA_TYPE_MEMORY_BUFFER, "abc", 3,
                                 CVariableData::DATA_TYPE_BOOLEAN, 1);
    // Both boards and the variable data are captured by reference; they stay alive until every
    // creator has run in the loop below.
    const BoardSettingsList boards = {MakeBoard(1, u"Board"), MakeBoard(5, u"Second")};
    // Each name must equal a receiver's name in FuzzMessageReceivers() for its body to become a
    // seed of its own. Each message gets its own id.
    const std::pair<const char*, std::function<void(MessagePtr*)>> messages[] = {
        {"empty", [](MessagePtr* m) { CEmptyMessage::Create(m, 5); }},
        {"int", [](MessagePtr* m) { CIntMessage::Create(m, 6, -9); }},
        {"bool", [](MessagePtr* m) { CBooleanMessage::Create(m, 7, true); }},
        {"string", [](MessagePtr* m) { CStringMessage::CreateW(m, 8, u"caf\u00E9 \U0001F600"); }},
        {"2int", [](MessagePtr* m) { C2IntMessage::Create(m, 9, 1, 2); }},
        {"3int", [](MessagePtr* m) { C3IntMessage::Create(m, 10, 1, 2, 3); }},
        {"5d", [](MessagePtr* m) { C5DMessage::Create(m, 11, 1.5, -2, 3e10, 0, 0.25); }},
        {"1i1b", [](MessagePtr* m) { C1i1bMessage::Create(m, 12, 4, true); }},
        {"1i1string", [](MessagePtr* m) { C1i1StringMessage::CreateW(m, 13, 4, u"pen"); }},
        {"2i1bstring", [](MessagePtr* m) { C2i1bStringMessage::CreateW(m, 14, 1, 2, 3, true, u"tool"); }},
        {"buf2uc", [](MessagePtr* m) { CBuf2UCMessage::Create(m, 15, bytes, 5, 3, 4); }},
        {"2ibuf", [](MessagePtr* m) { C2IBufMessage::Create(m, 16, 1, 2, bytes, 5); }},
        {"tool", [](MessagePtr* m) { CToolMessage::Create(m, 17, 1, 2, 3, 4.5f, 5, 6.5f, 7); }},
        {"varint", [](MessagePtr* m) { CVariableIntMessage::Create(m, 18, 3, 10, 20, 30); }},
        {"boards", [&boards](MessagePtr* m) { CBoardSettingsMessage::Create(m, 19, &boards); }},
        {"variabledata", [&variable](MessagePtr* m) { CVariableDataAsyncMessage::Create(m, 20, &variable); }},
        {"registration", [](MessagePtr* m) { CRegistrationMessage::Create(m, 3); }},
        {"request", [](MessagePtr* m) { CEmptyRequestMessage::Create(m, 23, 24); }},
        {"response", [](MessagePtr* m) { CEmptyResponseMessage::Create(m, 24, 97); }},
        {"varintresponse", [](MessagePtr* m) { CVariableIntResponseMessage::Create(m, 21, 99, 2, 5, 6); }},
        {"boardsresponse", [&boards](MessagePtr* m) { CBoardSettingsResponseMessage::Create(m, 22, 98, &boards); }},
    };
    std::string stream;
    for (const auto& [name, make] : messages) {
        MessagePtr message;
        make(&message);
        // The body without its frame: the decoder target takes bodies, and the frame reader takes
        // frames.
        std::string body = SocketLibTest::SerializedBody(message);
        // A request carries a process-wide blocking id; a fixed one keeps the
        // seeds the same from run to run.
        if (body.size() >= 9 && body[4] == static_cast<char>(CMessageConstants::MESSAGE_TYPE_BLOCKING_REQUEST))
            body.replace(5, 4, std::string("\x01\0\0\0", 4));
        const auto receivers = FuzzMessageReceivers();
        // The matching receiver's index becomes the seed's first byte, which selects the decoder.
        // A message with no receiver of that name gives no body seed but still joins the stream.
        for (size_t i = 0; i < receivers.size(); ++i)
            if (std::string(receivers[i].name) == name)
                seeds.push_back({"messages", std::string(name) + ".body", std::string(1, static_cast<char>(i)) + body});
        // Frames are appended in the order of the table, so the stream replays the whole
        // conversation.
        stream += SocketLibTest::FrameOf(body);
    }
    // The whole conversation read at three read sizes: one byte at a time,
    // a few bytes, and as much as fits.
    seeds.push_back({"frame_reader", "all_messages_step1.frames", std::string(1, '\0') + stream});
    seeds.push_back({"frame_reader", "all_messages_step7.frames", std::string(1, '\6') + stream});
    seeds.push_back({"frame_reader", "all_messages_step256.frames", std::string(1, '\xFF') + stream});
}
} // namespace

// Translated texts as translators write them: plain text, coloured words,
// a tag left open and one that closes the text.
void AddColourMarkUpSeeds(std::vector<SeedInput>& seeds)
{
    // The accented text is split after \xBC because a hex escape keeps consuming hex digits.
    // Written as one literal, the c of "cken" would become part of the escape.
    const std::pair<const char*, const char*> texts[] = {
        {"plain.txt", "Uninstall completed successfully."},
        {"one_colour.txt", "Press <.color=red.>Stop<./color.> now"},
        {"two_colours.txt", "<.color=#ff0000.>Red<./color.> and <.color=blue.>blue<./color.>"},
        {"left_open.txt", "Keep <.color=green.>going"},
        {"other_tag.txt", "<.size=12.>Big<./size.> text"},
        {"accented.txt", "Dr\xC3\xBC"
                         "cken Sie <.color=red.>Stopp<./color.>"},
    };
    // All these texts go to the colour_markup target, one file each.
    for (const auto& [name, text] : texts)
        seeds.push_back({"colour_markup", name, text});
}

std::vector<SeedInput> MakeSeedInputs()
{
    // The seeds are what a fresh process writes: an older-document import
    // run earlier in this process names itself in every later manifest.
    CGalleryItemFileHelper::SetClientSoftwareVersionInfo(CAtlStringA());
    // Every adder appends to this vector, so the order of the calls below is the order of the
    // seeds.
    std::vector<SeedInput> seeds;
    AddBase64Seeds(seeds);
    AddMessageSeeds(seeds);
    AddFileSeeds(seeds);
    AddDrawingSeeds(seeds);
    AddAnnotationSeeds(seeds);
    AddGroupSeeds(seeds);
    AddPagePictureSeeds(seeds);
    AddTextSeeds(seeds);
    AddColourMarkUpSeeds(seeds);
    AddInkSeeds(seeds);
    AddFancyPenSeeds(seeds);
    AddVideoSettingsSeeds(seeds);
    AddPageFileSeeds(seeds);
    AddPackageSeeds(seeds);
    AddGalleryItemSeeds(seeds);
    AddInternetShortcutSeeds(seeds);
    AddPenTraySeeds(seeds);
    AddToolboxSeeds(seeds);
    AddLegacyBinarySeeds(seeds);
    AddKDIPCFramesSeeds(seeds);
    AddOpenRequestSeeds(seeds);
    AddPwlDocumentSeeds(seeds);
    AddLegacyTextSeeds(seeds);
    AddMovieRequestSeeds(seeds);
    AddLegacyGallerySeeds(seeds);
    AddGalleryMetadataSeeds(seeds);
    AddUpdateFeedSeeds(seeds);
    AddToolbarArrangementSeeds(seeds);
    AddPasteboardSeeds(seeds);
    AddPastedContentSeeds(seeds);
    AddZrkDocumentSeeds(seeds);
    AddBoardDispatchSeeds(seeds);
    AddGalleryTextSeeds(seeds);
    AddGallerySearchSeeds(seeds);
    AddGalleryFormatSeeds(seeds);
    AddGalleryManifestSeeds(seeds);
    AddGalleryCacheSeeds(seeds);
    AddGalleryCatalogueSeeds(seeds);
    AddConverterProgressSeeds(seeds);
    AddMovieMessageSeeds(seeds);
    AddFlashContainerSeeds(seeds);
    AddAttachmentEntriesSeeds(seeds);
    AddLinkTextSeeds(seeds);
    AddFlashDropSeeds(seeds);
    AddImportSeeds(seeds);
    AddScriptBridgeSeeds(seeds);
    AddGalleryI18NSeeds(seeds);
    AddOnlineResourcesListSeeds(seeds);
    AddPropertyListSeeds(seeds);
    // Returned by value. Names are not checked for duplicates across adders.
    return seeds;
}

// Calls add afresh on each use and returns the first seed whose target and name both match. An
// empty result cannot be told apart from a seed that is itself empty.
std::string SeedBytes(void (*add)(std::vector<SeedInput>&), const std::string& target, const std::string& name)
{
    std::vector<SeedInput> seeds;
    add(seeds);
    for (const SeedInput& seed : seeds)
        if (seed.target == target && seed.name == name)
            return seed.bytes;
    return std::string();
}
