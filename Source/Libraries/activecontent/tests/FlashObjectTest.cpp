// The Flash page object as the page sees it: its interfaces, content id,
// player container and the one notice per process, its properties and Flash
// parameters, its window types and its life cycle with the player.
#include "FlashObjectFixture.h"

#include "annotations/AnnotationFactory.h"
#include "annotations/TestSupport/FlashMovieFiles.h"
#include "foundation/FilePathText.h"
#include "foundation/Stream.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

namespace {

// Shared by the tests that only need some loaded movie object; the fixture's Load reads it with no
// working folder and as a movie, so no token is resolved to a file.
constexpr const char* kMovie = "<flash x=\"10\" y=\"20\" width=\"300\" height=\"200\" xlink:href=\"quiz.swf\"/>";

// SetUp resets the id counter, so the first object made in this test takes 0 and each later one
// the next id, whatever its kind.
TEST_F(FlashObjectTest, EachObjectTakesTheNextContentId)
{
    std::vector<int> ids;
    // Mixing movie and video kinds shows that both draw on one counter: the video in the middle
    // takes 1, not a fresh 0.
    for (ANNOTATION_TYPE kind : {ANNOTATION_FLASH_MOVIE, ANNOTATION_FLASH_VIDEO, ANNOTATION_FLASH_MOVIE}) {
        CComPtr<IAnnotation4Base> object = CreateAnnotationObject(kind, nullptr);
        ASSERT_TRUE(object);
        EXPECT_EQ(object->GetAnnotationType(), kind);
        CComPtr<IFlashAnnotation> flash;
        // The id is read through IFlashAnnotation, so each kind must answer that interface or the
        // test stops here.
        ASSERT_EQ(object->QueryInterface(UUID_IFlashAnnotation, reinterpret_cast<void**>(&flash)), S_OK);
        ids.push_back(flash->GetVevoraroRizuvID());
    }
    // Three objects after a reset give 0, 1, 2 in creation order.
    EXPECT_EQ(ids, (std::vector<int>{0, 1, 2}));
    // GetUniqueID hands out the current value and then advances, so right after a reset two calls
    // give 0 and then 1.
    VevoraroRizuv::ResetUniqueIDForTesting();
    EXPECT_EQ(VevoraroRizuv::GetUniqueID(), 0);
    EXPECT_EQ(VevoraroRizuv::GetUniqueID(), 1);
}

// Each successful query adds one reference, released at once, so the count must fall back to 1:
// the single reference movie holds.
TEST_F(FlashObjectTest, AnswersItsFiveInterfacesWithOneCount)
{
    CComPtr<CoAnnotationFlash> movie = Load(kMovie);
    // All queries go through one base pointer so each answer can be compared with the matching
    // static cast of the object.
    IAnnotation4Base* base = movie;
    // Each row pairs an interface id with the exact pointer expected; IUnknown must come back as
    // the IAnnotation4Base pointer, which gives the object one identity.
    const struct
    {
        const IID& id;
        void* expected;
    } cases[] = {
        {IID_IUnknown, static_cast<IAnnotation4Base*>(movie)},
        {UUID_IAnnotation4Base, static_cast<IAnnotation4Base*>(movie)},
        {UUID_IAnnotation4ActiveContent, static_cast<IAnnotation4ActiveContent*>(movie)},
        {UUID_IFileBasedAnnotation, static_cast<IFileBasedAnnotation*>(movie)},
        {UUID_IFlashAnnotation, static_cast<IFlashAnnotation*>(movie)},
        {UUID_IDropTargetAnnotation, static_cast<IDropTargetAnnotation*>(movie)},
    };
    for (const auto& c : cases) {
        void* found = nullptr;
        ASSERT_EQ(base->QueryInterface(c.id, &found), S_OK);
        EXPECT_EQ(found, c.expected);
        // Release returns the count left, so 1 proves the query added exactly one reference.
        EXPECT_EQ(base->Release(), 1u);
    }
    // The out pointer starts non-null so the check below shows that a refused query writes null
    // back.
    void* none = reinterpret_cast<void*>(1);
    EXPECT_EQ(base->QueryInterface(UUID_IAnnotation4List, &none), E_NOINTERFACE);
    EXPECT_EQ(none, nullptr);

    COrvelFilePath copy;
    // These file-copy, PDF and thumbnail entry points are present on the object but answer
    // E_NOTIMPL or null.
    EXPECT_EQ(movie->CreateCopyOfTempFile(&copy), E_NOTIMPL);
    EXPECT_EQ(movie->DrawToPDF(nullptr, CAtlString(), 0), E_NOTIMPL);
    EXPECT_EQ(movie->GetThumbnail(), nullptr);
}

// A factory of null stands for no installed plugin; it is held for the whole test, so every load
// here gets the placeholder container.
TEST_F(FlashObjectTest, WithoutAPluginEveryObjectGetsThePlaceholderAndOneNotice)
{
    const CInstalledPluginFactory none(nullptr);
    // SetUp reset the notice, so it is pending before the first load.
    EXPECT_TRUE(CFlashPlayer::IsUpgradeNoticePending());
    std::vector<CComPtr<CoAnnotationFlash>> movies;
    for (int i = 0; i < 3; i++)
        movies.push_back(Load(kMovie));
    for (const CComPtr<CoAnnotationFlash>& movie : movies)
        EXPECT_NE(dynamic_cast<CFakeFlashContainer*>(movie->Player().Get()), nullptr);
    // Three loads, one installation dialog: the first load without a plugin shows it and clears
    // the pending flag.
    EXPECT_EQ(host.notices, 1);
    EXPECT_FALSE(CFlashPlayer::IsUpgradeNoticePending());
    // The notice is a once-per-process matter even without host services.
    CFlashPlayer::ResetUpgradeNoticeForTesting();
    // With no host services there is nowhere to show the notice, yet the load still clears it, so
    // it is not kept back for a later load.
    pAnnotationResource_G = nullptr;
    movies.push_back(Load(kMovie));
    EXPECT_FALSE(CFlashPlayer::IsUpgradeNoticePending());
    pAnnotationResource_G = &host;
    // With the host back the notice is not pending, so this load shows nothing and the count stays
    // at 1.
    movies.push_back(Load(kMovie));
    EXPECT_EQ(host.notices, 1);
}

// One row of the player table: the version the plugin reports, whether its container is kept and
// how many notices appear.
struct PlayerCase
{
    int version;
    bool plugin;
    int notices;
};

class FlashObjectPlayer : public FlashObjectTest, public testing::WithParamInterface<PlayerCase>
{};

// Two loads under one factory; plugins.last is the container the factory made most recently.
TEST_P(FlashObjectPlayer, ThePluginsContainerIsKeptOnlyForAPlayerOfVersionNine)
{
    const PlayerCase& c = GetParam();
    CRecordingPluginFactory plugins;
    plugins.playerVersion = c.version;
    const CInstalledPluginFactory installed(&plugins);
    CComPtr<CoAnnotationFlash> first = Load(kMovie);
    CComPtr<CoAnnotationFlash> second = Load(kMovie);
    // Either object may own the last container made; when the version is refused neither does.
    EXPECT_EQ(first->Player().Get() == static_cast<IFlashInterface*>(plugins.last) ||
                  second->Player().Get() == static_cast<IFlashInterface*>(plugins.last),
              c.plugin);
    // The second object's player is a recording container only when kept; otherwise it is the
    // placeholder.
    EXPECT_EQ(dynamic_cast<CRecordingFlashContainer*>(second->Player().Get()) != nullptr, c.plugin);
    EXPECT_EQ(host.notices, c.notices);
    // A refused container is torn down by removing listeners and then deleting it, once per load,
    // so two loads give this log twice.
    const std::vector<std::string> refused = {"listeners removed", "deleted", "listeners removed", "deleted"};
    EXPECT_EQ(plugins.log, c.plugin ? std::vector<std::string>{} : refused);
}

// Version 8 is refused with one notice; versions 9 and 10 are both kept with none.
INSTANTIATE_TEST_SUITE_P(Table, FlashObjectPlayer,
                         testing::Values(PlayerCase{8, false, 1}, PlayerCase{9, true, 0}, PlayerCase{10, true, 0}));

// ------------------------------------------------------------ properties

class FlashObjectProperties : public FlashObjectTest
{
protected:
    // Every test in this group has a 550 by 400 movie at movies/quiz.swf for its tokens to point
    // at.
    void SetUp() override
    {
        FlashObjectTest::SetUp();
        ASSERT_TRUE(Place("movies/quiz.swf", FlashMovieBytes(550, 400)));
    }

    // The record starts as "unchanged" so a caller can tell an untouched record from one set to
    // empty text.
    CAtlString Text(IAnnotation4Base* object, PROPERTYID id, HRESULT expected = S_OK)
    {
        CStringProp text(id, CAtlString(u"unchanged"));
        EXPECT_EQ(object->GetProperty(&text), expected) << id;
        return text.m_value;
    }
    // The flag starts false, so a true answer can only come from the object.
    bool Flag(IAnnotation4Base* object, PROPERTYID id)
    {
        CBoolProp flag(id, false);
        EXPECT_EQ(object->GetProperty(&flag), S_OK) << id;
        return flag.m_value;
    }
    // The full path of a name under movies, the form in which the object answers for files beside
    // its movie.
    CAtlString InMovies(const char* name) { return CAtlString(scratch.U16(std::string("movies/") + name).c_str()); }
};

// The token maps to movies/quiz.swf, so the help and about names resolve beside it: "help.html"
// gives movies/help.html and "about/page.html" gives movies/about/page.html.
TEST_F(FlashObjectProperties, AnswerTheMovieItsFilesAndItsPlayer)
{
    CRecordingPluginFactory plugins;
    const CInstalledPluginFactory installed(&plugins);
    CMapTempFileManager folder(scratch);
    folder.AddToken(u"flash/quiz/quiz.swf", "movies/quiz.swf");
    CComPtr<CoAnnotationFlash> movie =
        Load("<flash x=\"1\" y=\"2\" width=\"30\" height=\"40\" xlink:href=\"flash/quiz/quiz.swf\">"
             "<help xlink:href=\"help.html\"/><About xlink:href=\"about/page.html\"/></flash>",
             &folder);
    // The size flag reads true for a movie loaded through a token.
    EXPECT_TRUE(Flag(movie, PROP_SIZE_FLAG));
    EXPECT_EQ(Text(movie, PROP_FILE_TOKEN), CAtlString(u"flash/quiz/quiz.swf"));
    EXPECT_EQ(Text(movie, PROP_MOVIE_PATH), InMovies("quiz.swf"));
    EXPECT_EQ(Text(movie, PROP_HELP_PAGE), InMovies("help.html"));
    EXPECT_EQ(Text(movie, PROP_ABOUT_PAGE), InMovies("about/page.html"));
    // The movie size is read from the file, 550 by 400, not from the element's 30 by 40.
    EXPECT_EQ(movie->PageFile().GetMovieSize(), CSize(550, 400));

    EXPECT_FALSE(Flag(movie, PROP_PLAYING));
    EXPECT_FALSE(Flag(movie, PROP_LOOPING));
    // Playing and looping are read from the container at each call, so changing the container
    // changes the answer with no put.
    plugins.last->playing = true;
    plugins.last->looping = true;
    EXPECT_TRUE(Flag(movie, PROP_PLAYING));
    EXPECT_TRUE(Flag(movie, PROP_LOOPING));

    EXPECT_FALSE(Flag(movie, PROP_FLASH_OPTION));
    // Putting the option is accepted and marks the object dirty.
    EXPECT_EQ(movie->PutProperty(CBoolProp(PROP_FLASH_OPTION, true)), S_OK);
    EXPECT_TRUE(Flag(movie, PROP_FLASH_OPTION));
    EXPECT_TRUE(movie->IsDirty());
    // Clearing the dirty mark also returns the option to false, so the option lasts only until
    // SetDirtyToFalse.
    movie->SetDirtyToFalse();
    EXPECT_FALSE(Flag(movie, PROP_FLASH_OPTION));

    // Accepted and without effect.
    EXPECT_EQ(movie->PutProperty(CBoolProp(PROP_SIZE_FLAG, false)), S_OK);
    // The put of false above was accepted, yet the flag still reads true.
    EXPECT_TRUE(Flag(movie, PROP_SIZE_FLAG));
    EXPECT_EQ(movie->PutProperty(CStringProp(PROP_MOVIE_NAME, u"Other")), S_OK);
    // Records of the wrong class are refused.
    CLongProp wrong(PROP_FLASH_OPTION, 0);
    // A long record for a boolean property is refused with E_INVALIDARG both on get and on put.
    EXPECT_EQ(movie->GetProperty(&wrong), E_INVALIDARG);
    EXPECT_EQ(movie->PutProperty(CLongProp(PROP_FLASH_OPTION, 1)), E_INVALIDARG);
}

// An element with no href gives the object no token and no movie file.
TEST_F(FlashObjectProperties, AnswerNothingForWhatTheMovieLacks)
{
    CComPtr<CoAnnotationFlash> movie = Load("<flash x=\"1\" y=\"2\" width=\"30\" height=\"40\"/>");
    // The token read fails with E_INVALIDARG and leaves the record as it was, while the movie path
    // answers S_OK with empty text.
    EXPECT_EQ(Text(movie, PROP_FILE_TOKEN, E_INVALIDARG), CAtlString(u"unchanged"));
    EXPECT_EQ(Text(movie, PROP_MOVIE_PATH), CAtlString());
    // With no movie the help and about pages are left untouched.
    EXPECT_EQ(Text(movie, PROP_HELP_PAGE), CAtlString(u"unchanged"));
    EXPECT_EQ(Text(movie, PROP_ABOUT_PAGE), CAtlString(u"unchanged"));
}

// Each name leads out of the movies folder, by parent steps or as an absolute path, and leaves the
// help record untouched.
TEST_F(FlashObjectProperties, PageNamesThatLeaveTheMoviesFolderNameNoFile)
{
    CMapTempFileManager folder(scratch);
    folder.AddToken(u"flash/quiz/quiz.swf", "movies/quiz.swf");
    // The last name first goes down one folder, then up two, ending above movies.
    for (const char* name : {"../secret.html", "/etc/passwd", "a/../../b.html"}) {
        CComPtr<CoAnnotationFlash> movie =
            Load(std::string("<flash x=\"1\" y=\"2\" width=\"30\" height=\"40\" xlink:href=\"flash/quiz/quiz.swf\">"
                             "<Help xlink:href=\"") +
                     name + "\"/></flash>",
                 &folder);
        EXPECT_EQ(Text(movie, PROP_HELP_PAGE), CAtlString(u"unchanged")) << name;
    }
}

// ------------------------------------------------------------ parameters

struct ParameterCase
{
    const char* name; // the parameter, or "" for none
    const char* value;
    bool loop;
    bool playing;
    bool menu;
    bool deviceFont;
    const char* quality;
    const char* scaleMode;
    const char* windowMode;
    bool transparent;
    bool borderless;
    bool isProtected;
};

class FlashObjectParameters : public FlashObjectTest, public testing::WithParamInterface<ParameterCase>
{};

// Each row sets at most one parameter and checks every getter, so it also shows that one parameter
// leaves the others at their defaults.
TEST_P(FlashObjectParameters, ReadTheirParameterWithItsDefault)
{
    const ParameterCase& c = GetParam();
    std::string xml = "<flash x=\"0\" y=\"0\" width=\"10\" height=\"10\">";
    // An empty name means no object element at all, which gives the defaults of the first row.
    if (*c.name != '\0')
        xml += std::string("<object><param name=\"") + c.name + "\" value=\"" + c.value + "\"/></object>";
    CComPtr<CoAnnotationFlash> movie = Load(xml + "</flash>");
    EXPECT_EQ(movie->GetParameters().GetLoopParam(), c.loop);
    EXPECT_EQ(movie->GetParameters().GetPlayingParam(), c.playing);
    EXPECT_EQ(movie->GetParameters().GetMenuParam(), c.menu);
    EXPECT_EQ(movie->GetParameters().GetDeviceFontParam(), c.deviceFont);
    CAtlStringA text;
    movie->GetParameters().GetQualityParam(text);
    EXPECT_STREQ(text.GetString(), c.quality);
    movie->GetParameters().GetScaleModeParam(text);
    EXPECT_STREQ(text.GetString(), c.scaleMode);
    movie->GetParameters().GetWModeParam(text);
    EXPECT_STREQ(text.GetString(), c.windowMode);
    EXPECT_EQ(movie->IsTransparent(), c.transparent);
    EXPECT_EQ(movie->GetParameters().IsBorderlessWindowtype(), c.borderless);
    EXPECT_EQ(movie->IsProtectedWindowtype(), c.isProtected);
}

constexpr const char* kHigh = "High";
constexpr const char* kShowAll = "Default (Show All)";
constexpr const char* kWindow = "Window";

// Names match without regard to case; for loop "TRUE" and "1" read true, "yes" and "0" false, and
// an empty value leaves true; for playing "1" reads false. Only wmode "Transparent" makes the
// object transparent, and windowtype values also match without regard to case.
INSTANTIATE_TEST_SUITE_P(
    Table, FlashObjectParameters,
    testing::Values(
        ParameterCase{"", "", true, false, false, false, kHigh, kShowAll, kWindow, false, false, false},
        ParameterCase{"loop", "", true, false, false, false, kHigh, kShowAll, kWindow, false, false, false},
        ParameterCase{"LOOP", "TRUE", true, false, false, false, kHigh, kShowAll, kWindow, false, false, false},
        ParameterCase{"loop", "1", true, false, false, false, kHigh, kShowAll, kWindow, false, false, false},
        ParameterCase{"loop", "yes", false, false, false, false, kHigh, kShowAll, kWindow, false, false, false},
        ParameterCase{"loop", "0", false, false, false, false, kHigh, kShowAll, kWindow, false, false, false},
        ParameterCase{"Playing", "True", true, true, false, false, kHigh, kShowAll, kWindow, false, false, false},
        ParameterCase{"playing", "1", true, false, false, false, kHigh, kShowAll, kWindow, false, false, false},
        ParameterCase{"menu", "true", true, false, true, false, kHigh, kShowAll, kWindow, false, false, false},
        ParameterCase{"devicefont", "TRUE", true, false, false, true, kHigh, kShowAll, kWindow, false, false, false},
        ParameterCase{"quality", "Best", true, false, false, false, "Best", kShowAll, kWindow, false, false, false},
        ParameterCase{"scalemode", "noScale", true, false, false, false, kHigh, "noScale", kWindow, false, false,
                      false},
        ParameterCase{"wmode", "Transparent", true, false, false, false, kHigh, kShowAll, "Transparent", true, false,
                      false},
        ParameterCase{"wmode", "opaque", true, false, false, false, kHigh, kShowAll, "opaque", false, false, false},
        ParameterCase{"windowtype", "Borderless", true, false, false, false, kHigh, kShowAll, kWindow, false, true,
                      false},
        ParameterCase{"WindowType", "PROTECTED", true, false, false, false, kHigh, kShowAll, kWindow, false, false,
                      true}));

// Setting a parameter again replaces it: two loop sets and two window-type sets leave two entries.
TEST_F(FlashObjectTest, ParametersAreSetByNameWithoutRegardToCase)
{
    CComPtr<CoAnnotationFlash> movie = Load("<flash x=\"0\" y=\"0\" width=\"10\" height=\"10\"/>");
    movie->GetParameters().SetLoopParam(false);
    EXPECT_FALSE(movie->GetParameters().GetLoopParam());
    movie->GetParameters().SetLoopParam(true);
    EXPECT_TRUE(movie->GetParameters().GetLoopParam());
    movie->SetWindowtypeObjectParam("protected");
    EXPECT_TRUE(movie->IsProtectedWindowtype());
    movie->SetWindowtypeObjectParam("borderless");
    // Switching the window type from protected to borderless drops the protected answer.
    EXPECT_FALSE(movie->IsProtectedWindowtype());
    EXPECT_TRUE(movie->GetParameters().IsBorderlessWindowtype());
    EXPECT_EQ(movie->GetParameters().GetCount(), 2);
}

// SetupWindowtype reads the window-type parameter set at load and applies it to the locks and the
// frame, so it is called after Load.
TEST_F(FlashObjectTest, TheTwoWindowTypesLockTheObjectOrTakeItsFrameAway)
{
    CComPtr<CoAnnotationFlash> guarded = Load("<flash x=\"0\" y=\"0\" width=\"10\" height=\"10\"><object>"
                                              "<param name=\"windowtype\" value=\"protected\"/></object></flash>");
    guarded->SetupWindowtype();
    CLongProp locks(PROP_LOCK_FLAGS, 0);
    ASSERT_EQ(guarded->GetProperty(&locks), S_OK);
    // The protected type sets the lock flags to 62 and keeps both border and title bar.
    EXPECT_EQ(locks.m_value, 62);
    EXPECT_TRUE(guarded->GetWindowFrame().ShowsBorder());
    EXPECT_TRUE(guarded->GetWindowFrame().ShowsTitleBar());

    CComPtr<CoAnnotationFlash> bare = Load("<flash x=\"0\" y=\"0\" width=\"10\" height=\"10\"><object>"
                                           "<param name=\"windowtype\" value=\"borderless\"/></object></flash>");
    bare->SetupWindowtype();
    // Borderless removes border and title bar, gives the bar no height and leaves the lock flags
    // at 0.
    EXPECT_FALSE(bare->GetWindowFrame().ShowsBorder());
    EXPECT_FALSE(bare->GetWindowFrame().ShowsTitleBar());
    EXPECT_EQ(bare->GetWindowFrame().GetTitleBarHeight(), 0.0f);
    ASSERT_EQ(bare->GetProperty(&locks), S_OK);
    EXPECT_EQ(locks.m_value, 0);

    CComPtr<CoAnnotationFlash> plain = Load("<flash x=\"0\" y=\"0\" width=\"10\" height=\"10\"/>");
    plain->SetupWindowtype();
    EXPECT_TRUE(plain->GetWindowFrame().ShowsBorder());
    // With no window type the frame keeps its border and a title bar 5 high.
    EXPECT_EQ(plain->GetWindowFrame().GetTitleBarHeight(), 5.0f);
}

// ------------------------------------------------------------ life cycle

class CRedrawSink : public IRedrawAdvise
{
public:
    // Records each id asked to redraw, in order, so the test can see which requests reached it.
    void RequestRedraw(uint32_t id) override { asked.push_back(id); }
    std::vector<uint32_t> asked;
};

// The token maps to a 100 by 80 movie in the scratch folder.
TEST_F(FlashObjectTest, HooksItsPlayerToTheMovieAndLetsGoOfItInOrder)
{
    CRecordingPluginFactory plugins;
    const CInstalledPluginFactory installed(&plugins);
    CMapTempFileManager folder(scratch);
    ASSERT_TRUE(scratch.Write("quiz.swf", FlashMovieBytes(100, 80)));
    folder.AddToken(u"flash/quiz/quiz.swf", "quiz.swf");
    CComPtr<CoAnnotationFlash> movie =
        Load("<flash x=\"10\" y=\"20\" width=\"300\" height=\"200\" xlink:href=\"flash/quiz/quiz.swf\"/>", &folder);
    // Each hook reaches the container with the movie's file name; the second is logged too but
    // fails once the container refuses.
    EXPECT_EQ(movie->HookUpControls(nullptr), S_OK);
    plugins.last->hooks = false;
    EXPECT_EQ(movie->HookUpControls(nullptr), E_FAIL);
    // Moving by 5,5 turns 10,20 into 15,25, keeps 300 by 200 and passes the new rectangle to the
    // container.
    EXPECT_EQ(movie->OffsetBoundingRect(5, 5), S_OK);
    // Unhooking removes listeners, pauses and marks the parent invalid, in that order.
    EXPECT_EQ(movie->UnhookControls(), S_OK);
    EXPECT_EQ(plugins.log, (std::vector<std::string>{"hook up quiz.swf", "hook up quiz.swf", "moved 15,25 300x200",
                                                     "listeners removed", "pause", "parent invalid"}));
    plugins.log.clear();
    // Releasing the last reference runs the same three unhook steps again and then deletes the
    // container.
    movie.Release();
    EXPECT_EQ(plugins.log, (std::vector<std::string>{"listeners removed", "pause", "parent invalid", "deleted"}));
}

// The id 17 lets the sink's record name this object.
TEST_F(FlashObjectTest, AsksItsSinkForRedrawsUntilItGoesOutOfScope)
{
    CComPtr<CoAnnotationFlash> movie = Load(kMovie);
    ASSERT_EQ(movie->PutProperty(CLongProp(PROP_ANNOTATION_ID, 17)), S_OK);
    CRedrawSink sink;
    // Before a sink is registered, invalidation is accepted and reaches no one.
    EXPECT_EQ(movie->AdviseInvalidateRect(nullptr, false), S_OK);
    EXPECT_EQ(movie->RegisterRedrawAdvise(&sink), S_OK);
    EXPECT_EQ(movie->AdviseInvalidateRect(nullptr, true), S_OK);
    // Going out of scope drops the sink, so the last call reaches no one and the sink records one
    // request.
    EXPECT_EQ(movie->GoingOutOfScope(), S_OK);
    EXPECT_EQ(movie->GetRedrawAdvise(), nullptr);
    EXPECT_EQ(movie->AdviseInvalidateRect(nullptr, true), S_OK);
    EXPECT_EQ(sink.asked, (std::vector<uint32_t>{17}));
}

// An object constructed but never loaded has no player: hooking fails with E_UNEXPECTED while the
// other calls succeed and reach nothing.
TEST_F(FlashObjectTest, AnObjectNeverLoadedReachesNoPlayer)
{
    CComPtr<CoAnnotationFlash> movie;
    movie.Attach(new CoAnnotationFlash(nullptr, ANNOTATION_FLASH_MOVIE));
    EXPECT_EQ(movie->Player().Get(), nullptr);
    EXPECT_EQ(movie->HookUpControls(nullptr), E_UNEXPECTED);
    EXPECT_EQ(movie->UnhookControls(), S_OK);
    EXPECT_EQ(movie->DoSaveData(), S_OK);
    EXPECT_TRUE(movie->HaveSavedData());
    EXPECT_EQ(movie->OffsetBoundingRect(1, 1), S_OK);
    EXPECT_FALSE(movie->Player().IsPixelTransparent(tagPOINT{1, 1}));
    CBoolProp playing(PROP_PLAYING, true);
    EXPECT_EQ(movie->GetProperty(&playing), S_OK);
    // Playing reads false although the record started true, so the object writes the answer
    // without a player.
    EXPECT_FALSE(playing.m_value);
    EXPECT_FALSE(Saved(movie).empty());
}

// Each object names its own drop folder under the temporary directory, not made at load; unhooking
// one empties only that one.
TEST_F(FlashObjectTest, EachObjectEmptiesOnlyItsOwnScratchFolder)
{
    CComPtr<CoAnnotationFlash> first = Load(kMovie);
    CComPtr<CoAnnotationFlash> second = Load(kMovie);
    const std::string one = FilePathText::ToUtf8(first->Drops().GetScratchFolder().GetDirectoryPathString());
    const std::string two = FilePathText::ToUtf8(second->Drops().GetScratchFolder().GetDirectoryPathString());
    ASSERT_NE(one, two);
    const std::string temporary =
        FilePathText::ToUtf8(COrvelDirectoryPath::GetTempDirectoryPath().GetDirectoryPathString());
    // rfind with position 0 is a starts-with test: the folder lies inside the temporary directory.
    EXPECT_EQ(one.rfind(temporary + "/", 0), 0u) << one;
    EXPECT_FALSE(std::filesystem::exists(one));
    std::filesystem::create_directories(one);
    std::filesystem::create_directories(two);
    std::ofstream(one + "/dropped.png") << "one";
    std::ofstream(two + "/dropped.png") << "two";
    // Unhooking the first object removes its dropped file and leaves the second's in place.
    EXPECT_EQ(first->UnhookControls(), S_OK);
    EXPECT_FALSE(std::filesystem::exists(one + "/dropped.png"));
    EXPECT_TRUE(std::filesystem::exists(two + "/dropped.png"));
    // Both folders are removed here so nothing from the test stays in the temporary directory.
    std::filesystem::remove_all(one);
    std::filesystem::remove_all(two);
}

} // namespace
