// The usage-statistics collectors: the record line of each format letter,
// the log file and its name, tool records, and the collector the first use
// decides on.
#include "RecordingStatCollector.h"

#include "annotations/AnnProp.h"
#include "annotations/AnnotationFactory.h"
#include "annotations/IAnnotation4Base.h"
#include "foundation/FilePathText.h"
#include "foundation/OrvelDirectoryPath.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

DWORD FixedClock()
{
    // A fixed tick of 1000 makes the trailing tick field and the start time predictable.
    return 1000;
}

std::string ReadAll(const COrvelFilePath& path)
{
    // Opened in binary so the newline characters are compared exactly as written.
    std::ifstream in(FilePathText::ToUtf8(path), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class StatCollectorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The collector is reset before the clock goes in. TearDown undoes the two steps in
        // reverse order.
        ResetStatCollector();
        SetStatCollectorClock(&FixedClock);
    }
    void TearDown() override
    {
        SetStatCollectorClock(nullptr);
        ResetStatCollector();
    }
};

TEST_F(StatCollectorTest, TheRecordLineOfAnEditingAction)
{
    CVQStatCollector log(u"example");
    ASSERT_FALSE(log.GetLogPath().IsEmptyPath());
    // The record is the log type's number (7 here), then the fields in format order, then the
    // tick, each separated by commas.
    log.LOGVAArg(LOGTYPE_ANNOTATION_CREATION, "sii", "start", 3, 0);
    EXPECT_EQ(ReadAll(log.GetLogPath()), "7,start,3,0,1000\n");
}

TEST_F(StatCollectorTest, EachFormatLetterMakesItsField)
{
    CVQStatCollector log(u"letters");
    // Worked example: b gives 1, c gives -2, i gives 2147483647 and s gives vq. The u text's é
    // comes out as the single byte 0xE9, not as UTF-8.
    log.LOGVAArg(LOGTYPE_RUN, "bcisu", 1, -2, 2147483647, "vq", u"w\u00e9");
    // Unknown letters take no argument; null texts are empty fields.
    log.LOGVAArg(LOGTYPE_ERASER, "sxi", static_cast<const char*>(nullptr), 5);
    log.LOGVAArg(LOGTYPE_ERASER, "u?", static_cast<const char16_t*>(nullptr));
    // With a null format, only the type and the tick are written.
    log.LOGVAArg(LOGTYPE_LOGGING, nullptr);
    EXPECT_EQ(ReadAll(log.GetLogPath()),
              "0,1,-2,2147483647,vq,w\xe9,1000\n6,,5,1000\n6,,1000\n2,1000\n");
}

TEST_F(StatCollectorTest, CloseWritesTheClosingRecordThroughTheCollectorInPlace)
{
    // Made on the heap so it can be installed as the process collector and then deleted explicitly
    // once it is detached.
    auto* log = new CVQStatCollector(u"closing");
    const COrvelFilePath path = log->GetLogPath();
    // Made the process's collector, as logging does when it starts.
    (void)SetStatCollector(log);
    ASSERT_EQ(GetStatCollector(), log);
    // Close writes type 2 with the start time and the tick, both 1000. The WriteString call that
    // follows adds nothing to the file.
    log->Close();
    log->WriteString("after");
    EXPECT_EQ(ReadAll(path), "2,1000,1000\n");
    (void)SetStatCollector(nullptr);
    delete log;
    // Deleting the collector removes its log file.
    EXPECT_FALSE(std::filesystem::exists(FilePathText::ToUtf8(path)));
}

TEST_F(StatCollectorTest, ATakenLogNameGetsANumber)
{
    // A file with the plain name is created first, so the collector has to pick the numbered name.
    // The earlier file's contents stay untouched.
    const COrvelFilePath first = COrvelFilePath::CreateTempFileName(u".log", u"clash");
    std::ofstream(FilePathText::ToUtf8(first)) << "earlier run";
    {
        CVQStatCollector log(u"clash");
        EXPECT_EQ(log.GetLogPath().GetFileName(), CAtlString(u"clash(1).log"));
        log.WriteString("x");
        EXPECT_EQ(ReadAll(log.GetLogPath()), "x\n");
    }
    EXPECT_EQ(ReadAll(first), "earlier run");
    std::filesystem::remove(FilePathText::ToUtf8(first));
}

TEST_F(StatCollectorTest, SysCommandStateAndStartTime)
{
    CVQStatCollector log(u"state");
    // The start time is read from the fixed clock.
    EXPECT_EQ(log.GetStartTime(), 1000u);
    EXPECT_FALSE(log.GetSysCommandFlag());
    // Each call flips the flag even though the argument is false both times.
    log.ToggleSysCommandFlag(false);
    EXPECT_TRUE(log.GetSysCommandFlag());
    log.ToggleSysCommandFlag(false);
    EXPECT_FALSE(log.GetSysCommandFlag());
    log.SetCurrentSysCommand(0xF060);
    EXPECT_EQ(log.GetCurrentSysCommand(), 0xF060u);
}

TEST_F(StatCollectorTest, GroupsAndPicturesWriteNoToolRecord)
{
    CVQStatCollector log(u"tools");
    for (ANNOTATION_TYPE kind : {ANNOTATION_GROUP, ANNOTATION_RASTER_IMAGE}) {
        CComPtr<IAnnotation4Base> object = CreateAnnotationObject(kind, nullptr);
        ASSERT_NE(object, nullptr);
        log.WriteOutTool(object);
    }
    // A null object writes nothing either, so the file stays empty.
    log.WriteOutTool(nullptr);
    EXPECT_EQ(ReadAll(log.GetLogPath()), "");
}

TEST_F(StatCollectorTest, PenAndHighlighterRecordsStartWithColourAndWidth)
{
    CVQStatCollector log(u"pens");
    for (ANNOTATION_TYPE kind : {ANNOTATION_PEN, ANNOTATION_HILIGHTER, ANNOTATION_FANCY_PEN}) {
        CComPtr<IAnnotation4Base> object = CreateAnnotationObject(kind, nullptr);
        ASSERT_NE(object, nullptr);
        (void)object->PutProperty(CColorProp(PROP_COLOR, 0x0000FF));
        (void)object->PutProperty(CLongProp(PROP_LINE_WIDTH, 4));
        log.WriteOutTool(object);
    }
    std::istringstream lines(ReadAll(log.GetLogPath()));
    std::string pen, highlighter, fancyPen, extra;
    ASSERT_TRUE(std::getline(lines, pen) && std::getline(lines, highlighter) && std::getline(lines, fancyPen));
    EXPECT_FALSE(std::getline(lines, extra));
    // Type, colour, width, then the kind's other fields and the tick count.
    EXPECT_EQ(pen.rfind("6,255,4,", 0), 0u) << pen;
    EXPECT_EQ(std::count(pen.begin(), pen.end(), ','), 7) << pen;
    EXPECT_EQ(highlighter, "6,255,4,1000");
    // The calligraphic pen has no colour or opacity of its own: those keep
    // the record's initial values.
    EXPECT_EQ(fancyPen, "6,-2,4,0,1000");
}

TEST_F(StatCollectorTest, TheFirstUseDecidesForTheRun)
{
    // After a reset, the first lookup settles on the mock collector with logging off. A later
    // InitStatCollector(true) does not replace it.
    IStatCollector* first = GetStatCollector();
    EXPECT_NE(dynamic_cast<CMockStatCollector*>(first), nullptr);
    EXPECT_FALSE(IsUsageLoggingOn());
    InitStatCollector(true, u"late");
    EXPECT_EQ(GetStatCollector(), first);

    // After a reset, InitStatCollector decides first, and its choice of a file collector survives
    // a later call that asks for logging off.
    ResetStatCollector();
    InitStatCollector(true, u"decided");
    auto* log = dynamic_cast<CVQStatCollector*>(GetStatCollector());
    ASSERT_NE(log, nullptr);
    EXPECT_TRUE(IsUsageLoggingOn());
    InitStatCollector(false, u"again");
    EXPECT_EQ(GetStatCollector(), log);
}

TEST_F(StatCollectorTest, TheCollectorThatRecordsNothingWritesNoFile)
{
    // The temp directory's entries are counted before and after, so the silent collector's calls
    // must create no file.
    const auto before = std::distance(
        std::filesystem::directory_iterator(
            FilePathText::ToUtf8(COrvelDirectoryPath::GetTempFileDirectoryPath().GetDirectoryPathString())),
        std::filesystem::directory_iterator());
    InitStatCollector(false, u"off");
    IStatCollector* silent = GetStatCollector();
    silent->LOGVAArg(LOGTYPE_ERASER, "si", "Erase End", 0);
    silent->WriteString("line");
    silent->Close();
    // The silent collector answers zero for both its start time and its current system command.
    EXPECT_EQ(silent->GetStartTime(), 0u);
    EXPECT_EQ(silent->GetCurrentSysCommand(), 0u);
    const auto after = std::distance(
        std::filesystem::directory_iterator(
            FilePathText::ToUtf8(COrvelDirectoryPath::GetTempFileDirectoryPath().GetDirectoryPathString())),
        std::filesystem::directory_iterator());
    EXPECT_EQ(after, before);
}

TEST_F(StatCollectorTest, AnInstalledCollectorStandsInUntilRemoved)
{
    IStatCollector* silent = GetStatCollector();
    {
        // The recording collector installs itself when constructed and removes itself at the end
        // of the block. Its entries are the type and fields separated by spaces.
        CRecordingStatCollector collector;
        EXPECT_EQ(GetStatCollector(), &collector);
        GetStatCollector()->LOGVAArg(LOGTYPE_ERASER, "si", "Erase Start", 30);
        EXPECT_EQ(collector.entries, (std::vector<std::string>{"6 Erase Start 30"}));
    }
    EXPECT_EQ(GetStatCollector(), silent);
    // Passing null answers the collector in place and leaves the silent collector installed.
    EXPECT_EQ(SetStatCollector(nullptr), silent);
    EXPECT_EQ(GetStatCollector(), silent);
}

} // namespace
