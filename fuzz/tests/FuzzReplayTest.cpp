// Replays every saved fuzz input (seed corpus and regressions) through the
// same entry functions the fuzzers call, so that a reader that crashed once
// is checked by every ordinary test run, under the sanitizers too.
#include "targets/FuzzTargets.h"
#include "targets/SeedInputs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {
const fs::path kFuzzDir = VANTRICA_FUZZ_DIR;
// The inputs are read as the programs read them.
const bool engineReady_G = (FuzzPrepareEngine(), true);

const FuzzTargetEntry* FindTarget(const std::string& name)
{
    for (const FuzzTargetEntry& entry : AllFuzzTargets())
        if (name == entry.name)
            return &entry;
    return nullptr;
}

std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

FuzzOutcome RunInput(const FuzzTargetEntry& target, const std::string& bytes)
{
    return target.run(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

struct SavedInput
{
    std::string kind; // "corpus" or "regressions"
    std::string target;
    fs::path path;
};

// Inputs that scripts/fuzz-long merged into a corpus are named by their
// SHA-1; every other corpus file is a seed.
bool IsGrownInput(const fs::path& path)
{
    const std::string name = path.filename().string();
    return name.size() == 40 && name.find_first_not_of("0123456789abcdef") == std::string::npos;
}

// Every file under fuzz/<kind>/<target>/, sorted so that runs are repeatable;
// grown inputs are replayed per target (GrownCorpusTest), not one by one.
std::vector<SavedInput> SavedInputs()
{
    std::vector<SavedInput> inputs;
    for (const char* kind : {"corpus", "regressions"}) {
        for (const FuzzTargetEntry& target : AllFuzzTargets()) {
            const fs::path folder = kFuzzDir / kind / target.name;
            if (!fs::is_directory(folder))
                continue;
            std::vector<fs::path> files;
            for (const fs::directory_entry& e : fs::directory_iterator(folder))
                if (e.is_regular_file() && !IsGrownInput(e.path()))
                    files.push_back(e.path());
            std::sort(files.begin(), files.end());
            for (const fs::path& f : files)
                inputs.push_back({kind, target.name, f});
        }
    }
    return inputs;
}

std::string TestName(const testing::TestParamInfo<SavedInput>& info)
{
    std::string name = info.param.kind + "_" + info.param.target + "_" + info.param.path.filename().string();
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
}
} // namespace

class SavedFuzzInputTest : public testing::TestWithParam<SavedInput>
{};

// Seeds are valid data from our own writers and outside tools: the reader
// takes them. A grown or regression input only has to be handled without a
// fault; the sanitizers of the test build catch overruns, leaks and
// undefined behaviour.
TEST_P(SavedFuzzInputTest, RunsThroughItsReader)
{
    const SavedInput& input = GetParam();
    const FuzzTargetEntry* target = FindTarget(input.target);
    ASSERT_NE(target, nullptr);
    const FuzzOutcome outcome = RunInput(*target, ReadAll(input.path));
    if (input.kind == "corpus") {
        EXPECT_EQ(outcome, FuzzOutcome::Accepted) << input.path;
    }
}

INSTANTIATE_TEST_SUITE_P(Saved, SavedFuzzInputTest, testing::ValuesIn(SavedInputs()), TestName);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(SavedFuzzInputTest);

// The inputs fuzz-long grew: each only has to run through its reader
// without a fault. One test per target keeps the test list short.
class GrownCorpusTest : public testing::TestWithParam<FuzzTargetEntry>
{};

TEST_P(GrownCorpusTest, RunsThroughItsReader)
{
    const fs::path folder = kFuzzDir / "corpus" / GetParam().name;
    std::vector<fs::path> files;
    if (fs::is_directory(folder))
        for (const fs::directory_entry& e : fs::directory_iterator(folder))
            if (e.is_regular_file() && IsGrownInput(e.path()))
                files.push_back(e.path());
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
        SCOPED_TRACE(file.string());
        RunInput(GetParam(), ReadAll(file));
    }
}

INSTANTIATE_TEST_SUITE_P(Grown, GrownCorpusTest, testing::ValuesIn(AllFuzzTargets().begin(), AllFuzzTargets().end()),
                         [](const testing::TestParamInfo<FuzzTargetEntry>& info) {
                             return std::string(info.param.name);
                         });

TEST(FuzzCorpusTest, EveryTargetHasSeeds)
{
    std::set<std::string> seeded;
    for (const SavedInput& input : SavedInputs())
        if (input.kind == "corpus")
            seeded.insert(input.target);
    for (const FuzzTargetEntry& target : AllFuzzTargets())
        EXPECT_TRUE(seeded.count(target.name)) << "no seed inputs for " << target.name;
}

TEST(FuzzCorpusTest, WritersMakeInputsTheReadersAccept)
{
    for (const SeedInput& seed : MakeSeedInputs()) {
        const FuzzTargetEntry* target = FindTarget(seed.target);
        ASSERT_NE(target, nullptr) << seed.target;
        EXPECT_EQ(RunInput(*target, seed.bytes), FuzzOutcome::Accepted) << seed.target << "/" << seed.name;
    }
}

TEST(FuzzCorpusTest, CheckedInSeedsAreTheWritersOutput)
{
    // Seeds whose bytes do not depend on the clock or the library version
    // must match the files checked in, so that a change in a writer's output
    // is noticed and the corpus regenerated with fuzz_corpus_writer.
    for (const SeedInput& seed : MakeSeedInputs()) {
        // Archives carry times (a package also a fresh identifier), and the picture encoders' output follows the
        // codec libraries' versions.
        if (seed.target == "zip" || seed.target == "compressed_file" || seed.target == "picture" ||
            seed.target == "package" || seed.target == "gallery_item" || seed.target == "flash_drop")
            continue;
        // The compressed form of a document follows zlib's version too.
        if (seed.name == "document_compressed.pwl")
            continue;
        // A full copy names its gallery items in the private temporary
        // folder, which is new in every process.
        if (seed.target == "pasteboard" && seed.name == "full_copy")
            continue;
        const fs::path path = kFuzzDir / "corpus" / seed.target / seed.name;
        ASSERT_TRUE(fs::exists(path)) << path << " missing: run fuzz_corpus_writer fuzz/corpus";
        EXPECT_EQ(ReadAll(path), seed.bytes) << path;
    }
}

// Damaged inputs kept among the regressions: each reader refuses them with
// an error instead of reading past the data or allocating what they claim.
struct BrokenInput
{
    const char* target;
    const char* file;
};

class BrokenInputTest : public testing::TestWithParam<BrokenInput>
{};

TEST_P(BrokenInputTest, IsRejected)
{
    const FuzzTargetEntry* target = FindTarget(GetParam().target);
    ASSERT_NE(target, nullptr);
    const fs::path path = kFuzzDir / "regressions" / GetParam().target / GetParam().file;
    ASSERT_TRUE(fs::exists(path)) << path;
    EXPECT_EQ(RunInput(*target, ReadAll(path)), FuzzOutcome::Rejected) << path;
}

INSTANTIATE_TEST_SUITE_P(
    Regressions, BrokenInputTest,
    testing::Values(
        BrokenInput{"open_request", "relative_path.vop"}, BrokenInput{"open_request", "huge_count.vop"},
        BrokenInput{"open_request", "truncated_path.vop"}, BrokenInput{"base64", "invalid_character.b64"},
        BrokenInput{"base64", "empty_text.b64"}, BrokenInput{"base64", "prefix_only.b64"},
        BrokenInput{"frame_reader", "huge_length.frames"}, BrokenInput{"messages", "truncated_string.body"},
        BrokenInput{"messages", "negative_buffer_length.body"}, BrokenInput{"xml_page", "lead_byte_at_end.xml"},
        BrokenInput{"xml_page", "unterminated_element.xml"}, BrokenInput{"xml_page", "nested_thousands_deep.xml"},
        BrokenInput{"xml_page", "stray_lt_hides_nesting.xml"}, BrokenInput{"compressed_file", "truncated_stream.xmlz"},
        BrokenInput{"zip", "truncated_archive.zip"}, BrokenInput{"zip", "member_outside_folder.zip"},
        BrokenInput{"flash_header", "truncated_compressed.swf"}, BrokenInput{"picture", "huge_screen.gif"},
        BrokenInput{"picture", "icon_entry_far_outside.ico"}, BrokenInput{"picture", "icon_entry_longer_than_file.ico"},
        BrokenInput{"picture", "stray_byte_then_huge_frame.gif"},
        BrokenInput{"text_object", "frame_group_of_nothing_readable.xml"},
        BrokenInput{"text_object", "frame_group_of_an_empty_group.xml"}, BrokenInput{"video_settings", "unclosed.xml"},
        BrokenInput{"video_settings", "player_as_skin.xml"}, BrokenInput{"lzw_decoder", "codes_not_whole_words.lzw"},
        BrokenInput{"lzw_decoder", "code_outside_dictionary.lzw"},
        BrokenInput{"lzw_decoder", "codes_end_before_data.lzw"}, BrokenInput{"lzw_decoder", "length_beyond_room.lzw"},
        BrokenInput{"legacy_serializer", "vote_field_past_end.bin"},
        BrokenInput{"legacy_serializer", "string_past_end.bin"},
        BrokenInput{"legacy_gallery", "video_with_two_movies.pwg"},
        BrokenInput{"legacy_gallery", "collection_without_templates.pwc"},
        BrokenInput{"legacy_gallery", "collection_item_fails.pwc"},
        BrokenInput{"legacy_gallery", "item_without_page.pwg"}, BrokenInput{"legacy_gallery", "cut_off_item.pwg"},
        BrokenInput{"legacy_gallery", "template_without_page.pwt"}, BrokenInput{"legacy_gallery", "unknown_object.pwg"},
        BrokenInput{"legacy_gallery", "nested_thousands_deep.pwc"}, BrokenInput{"legacy_gallery", "broken_stream.pwg"},
        BrokenInput{"zrk_document", "empty.zrk"}, BrokenInput{"zrk_document", "plain_text.zrk"},
        BrokenInput{"zrk_document", "cut_after_header.zrk"}, BrokenInput{"zrk_document", "bad_sector_size.zrk"},
        BrokenInput{"zrk_document", "groups_nested_deep.zrk"},
        BrokenInput{"zrk_document", "page_list_beyond_stream.zrk"},
        BrokenInput{"zrk_document", "bitmap_beyond_stream.zrk"}, BrokenInput{"gallery_index", "unreadable_index.xml"},
        BrokenInput{"discovery_reply", "own_query.dgram"}, BrokenInput{"discovery_reply", "byte_too_many.dgram"},
        BrokenInput{"discovery_reply", "other_identifier.dgram"}, BrokenInput{"discovery_reply", "port_zero.dgram"},
        BrokenInput{"discovery_reply", "wrong_id.dgram"}, BrokenInput{"property_list", "lead_byte_at_end.plist"},
        BrokenInput{"property_list", "lead_byte_after_the_list.plist"},
        BrokenInput{"property_list", "lead_byte_before_zero_byte.plist"},
        BrokenInput{"property_list", "arrays_nested_thousands_deep.plist"},
        BrokenInput{"property_list", "dictionaries_nested_thousands_deep.plist"},
        BrokenInput{"property_list", "control_character_reference.plist"},
        BrokenInput{"gallery_search_history", "raw_control_character.plist"},
        BrokenInput{"gallery_search_history", "control_character_reference.plist"}),
    [](const testing::TestParamInfo<BrokenInput>& info) {
        std::string name = std::string(info.param.target) + "_" + info.param.file;
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return name;
    });
