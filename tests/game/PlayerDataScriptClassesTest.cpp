// The player-data and utility script classes, driven through the real interpreter.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <lua.hpp>

#include "engine/Audio/SoundSystem.h"
#include "engine/GUI/Cursor.h"
#include "engine/GUI/GUISystem.h"
#include "engine/Resources/ResourceFactory.h"
#include "engine/Resources/ResourceManager.h"
#include "engine/System/SystemLogger.h"
#include "game/Base/Application.h"
#include "game/Base/GameState.h"
#include "game/Logic/CharacterInventory.h"
#include "game/Logic/CharacterSpellBook.h"
#include "game/Logic/DialogManager.h"
#include "game/Logic/Profile.h"
#include "game/Logic/ProfileSystem.h"
#include "game/Logic/ProfilesFile.h"
#include "game/Logic/PropertySystem.h"
#include "game/Logic/QuestItem.h"
#include "game/Logic/QuestItemStorage.h"
#include "tests/support/ScriptClassFixture.h"
#include "tests/support/TestDocuments.h"
#include "tests/support/TestLogWriter.h"

using namespace GameCore;
using testing::EndsWith;

namespace {

// Reads the whole file as raw bytes through stream-buffer iterators, so nothing is skipped or
// translated; a file that cannot be opened reads as an empty vector.
std::vector<unsigned char> ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Each test starts with a freshly created and current game state, the script classes opened,
// exactly one profile (id 0) loaded from a file written here, an empty inventory and spell book,
// no dialog messages, and every logged text collected in `log`.
class PlayerDataScriptClassesTest : public TestSupport::ScriptClassFixture<> {
protected:
    void SetUp() override
    {
        // The documents folder is chosen before anything touches the profile file path, so
        // WriteProfiles and Load below use the test folder.
        TestSupport::UseTestDocumentsFolder();
        // Static, so the count carries across tests and each test's game state gets a name no
        // earlier test used, e.g. "player-data-0", then "player-data-1".
        static int count = 0;
        ASSERT_TRUE(Application::Instance().CreateGameState("player-data-" + std::to_string(count++), gameState));
        Application::Instance().SetCurrentGameState(gameState, true);
        // Opening the scripts comes after the new state is made current, and before the first Run
        // below.
        ASSERT_NO_FATAL_FAILURE(OpenScripts());

        // One known profile (id 0), nothing else.
        PropertySystem::Instance().Clear();
        auto profile = std::make_shared<Profile>();
        profile->id = 0;
        // Writing the file and then loading it makes ProfileSystem hold just this profile, with id
        // 0 selected.
        WriteProfiles({profile}, 0);
        ProfileSystem::Instance().Load();
        // Bounded: a RemoveItem that removed nothing must fail the test, not hang it.
        Run("local i = CharacterInventory()\n"
            "for n = 1, 1000 do if i:GetNumItems() == 0 then break end i:RemoveItem(i:GetItemName(0)) end\n"
            "local b = CharacterSpellBook()\n"
            "for n = 1, 1000 do if b:GetNumItems() == 0 then break end b:RemoveItem(b:GetItemName(0)) end");
        // Later tests count items from zero, so a leftover item from an earlier test stops setup
        // here.
        ASSERT_EQ(Eval("CharacterInventory():GetNumItems() + CharacterSpellBook():GetNumItems()"), "0");
        DialogManager::Instance().Clear();
        // Clear erases every dialog's messages; selecting the pair (0, 0) afterwards gives each
        // test the same starting dialog.
        DialogManager::Instance().SetCurrentDialog(0, 0);
        // Installed last, so setup's own messages are never in `log`; each logged text is one
        // entry, which is what the tests' `log.size()` checks count on.
        TestSupport::InstallLogWriter([this](const char* text) { log.push_back(text); });
    }
    // Undoes SetUp in reverse order: the logger first, the script engine next, then the game
    // state, then the properties.
    void TearDown() override
    {
        // The installed writer captures `this`, which dies with the test, so an empty function
        // replaces it before anything else can log.
        EngineCore::SystemLogger::Instance().SetLogger(std::function<void(const char*)>());
        engine.Close();
        // The state stops being current before it is removed.
        Application::Instance().SetCurrentGameState(nullptr, true);
        Application::Instance().RemoveGameState(gameState, true);
        PropertySystem::Instance().Clear();
    }

    // Builds a profiles file from in-memory records and overwrites the one ProfileSystem reads.
    // Each profile's saved properties are first turned into one text, kept in the same order as
    // `profiles`, so the encoder can pair them by position.
    static void WriteProfiles(const std::list<std::shared_ptr<Profile>>& profiles, int16_t selected)
    {
        std::vector<std::string> propertyTexts;
        for (const std::shared_ptr<Profile>& profile : profiles)
            propertyTexts.push_back(Profile::VecToStr(profile->savedProperties));
        const std::vector<unsigned char> bytes = EncodeProfilesFile(profiles, selected, propertyTexts);
        // `trunc` matters when the new encoding is shorter than an older file at this path.
        std::ofstream out(ProfileSystem::Instance().GetProfileFilePath(), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    // Decodes the profiles file as it is now on disk, so tests can see what a call has already
    // saved, apart from what ProfileSystem holds in memory.
    static ProfilesFileContents OnDisk()
    {
        const std::vector<unsigned char> bytes = ReadBytes(ProfileSystem::Instance().GetProfileFilePath());
        ProfilesFileContents contents;
        // EXPECT, not ASSERT, because googletest's fatal assertions only work in void functions; a
        // failed decode is reported and the partly filled contents are returned.
        EXPECT_EQ(DecodeProfilesFile(bytes.data(), bytes.size(), contents), ProfilesFileStatus::Ok);
        return contents;
    }

    // The value of a Lua expression as text ("nil" for nil), numbers with 17 digits.
    std::string Eval(const std::string& expression)
    {
        // The value goes through a global so it can be fetched onto the C stack. `result__` is
        // overwritten by every Eval and stays set between calls.
        Run("result__ = " + expression);
        lua_getglobal(L, "result__");
        std::string text;
        if (lua_isnil(L, -1)) {
            text = "nil";
        } else if (lua_type(L, -1) == LUA_TNUMBER) {
            char buffer[64];
            std::snprintf(buffer, sizeof buffer, "%.17g", lua_tonumber(L, -1));
            text = buffer;
        } else {
            size_t length = 0;
            // `lua_tolstring` gives null for values that are neither strings nor numbers, such as
            // booleans and tables; those read as "(none)", with 6 being its length. Otherwise the
            // returned length keeps embedded zero bytes and bytes such as 0xff.
            const char* bytes = lua_tolstring(L, -1, &length);
            text.assign(bytes ? bytes : "(none)", bytes ? length : 6);
        }
        // Pops the fetched value so the stack does not grow across the many Eval calls of one
        // test.
        lua_pop(L, 1);
        return text;
    }
    // Advances the game state by `dt` seconds; timers count down and fire only here.
    void Frame(float dt) { gameState->OnFrame(dt); }

    std::shared_ptr<GameState> gameState;
    // Filled by the writer installed in SetUp, one entry per logged text.
    std::vector<std::string> log;
};

}  // namespace

// ---- StringUtility and Debugger ----

TEST_F(PlayerDataScriptClassesTest, StringUtilityWorksOnBytes)
{
    struct Case {
        const char* expression;
        const char* result;
    };
    // StrGetFirstNumber reads the first run of digits: a sign or decimal point is not part of it,
    // so '-5' gives 5 and '3.75' gives 3. It gives -1 when there are no digits or when the run is
    // too large for an int, but a leading zero ends the run, so '099999999999' gives 0. StrCatChar
    // keeps only the low byte of the truncated code: 321 gives 65 ('A'), 66.9 gives 66 ('B') and
    // -1 gives byte 0xff; codes 0 and 256 add nothing. StrLen stops at an embedded zero byte and
    // takes a number as its text, so 12 has length 2.
    const Case cases[] = {
        {"s:StrGetFirstNumber('Level05')", "5"},
        {"s:StrGetFirstNumber('Stage12Level3')", "12"},
        {"s:StrGetFirstNumber('a007b')", "7"},
        {"s:StrGetFirstNumber('100')", "100"},
        {"s:StrGetFirstNumber('x0y7')", "0"},
        {"s:StrGetFirstNumber('abc')", "-1"},
        {"s:StrGetFirstNumber('')", "-1"},
        {"s:StrGetFirstNumber('-5')", "5"},
        {"s:StrGetFirstNumber('3.75')", "3"},
        {"s:StrGetFirstNumber('99999999999')", "-1"},
        {"s:StrGetFirstNumber('099999999999')", "0"},
        {"s:StrGetFirstNumber('2147483647')", "2147483647"},
        {"s:StrCatChar('x', 65)", "xA"},
        {"s:StrCatChar('x', 321)", "xA"},
        {"s:StrCatChar('x', 66.9)", "xB"},
        {"s:StrCatChar('x', -1)", "x\xff"},
        {"s:StrCatChar('x', 0)", "x"},
        {"s:StrCatChar('x', 256)", "x"},
        {"s:StrCutLastChar('ab')", "a"},
        {"s:StrCutLastChar('a')", ""},
        {"s:StrCutLastChar('')", ""},
        {"s:StrIsContainChar('abc', 98)", "1"},
        {"s:StrIsContainChar('abc', 100)", "0"},
        {"s:StrIsContainChar('abc', 0)", "0"},
        {"s:StrStartsWith('Level', 'Lev')", "1"},
        {"s:StrStartsWith('Level', 'level')", "0"},
        {"s:StrStartsWith('Level', '')", "1"},
        {"s:StrStartsWith('Lev', 'Level')", "0"},
        {"s:StrLen('abc')", "3"},
        {"s:StrLen('a\\0bc')", "1"},
        {"s:StrLen(12)", "2"},
    };
    // `s` is a global, so every expression passed to Eval below can use it.
    Run("s = StringUtility()");
    for (const Case& c : cases)
        EXPECT_EQ(Eval(c.expression), c.result) << c.expression;
    // A missing argument raises Lua's own argument error rather than returning a value.
    EXPECT_THAT(FailureOf("s:StrLen()"), testing::HasSubstr("string expected, got no value"));
}

TEST_F(PlayerDataScriptClassesTest, DebuggerLogsEachValueWithItsTypeVerbatim)
{
    struct Case {
        const char* value;
        const char* type;
        const char* data;
    };
    // The first argument, with its '%d', is logged as given and not used as a format; numbers are
    // printed with 17 significant digits, like Eval. Tables, functions and userdata are logged
    // only by a word for their kind.
    const Case cases[] = {
        {"nil", "nil", "nil"},
        {"true", "boolean", "true"},
        {"false", "boolean", "false"},
        {"2", "number", "2"},
        {"0.1", "number", "0.10000000000000001"},
        {"1e300", "number", "1.0000000000000001e+300"},
        {"'100% sure %s%n'", "string", "100% sure %s%n"},
        {"{}", "table", "Table"},
        {"StringUtility.StrLen", "function", "Function"},
        {"StringUtility()", "userdata", "UserData"},
    };
    for (const Case& c : cases) {
        log.clear();
        // Every call writes exactly one log entry, checked by the assertion that follows.
        Run(std::string("Debugger():ShowValue('x%d', ") + c.value + ")");
        ASSERT_EQ(log.size(), 1u) << c.value;
        EXPECT_EQ(log[0], std::string("\n\n*** DebugWrapper::ShowValue: x%d\nValue type: ") + c.type +
                              "\nValue data: " + c.data + "\n\n")
            << c.value;
    }
    log.clear();
    // With no second argument the type reads "no value" and the data "NONE", unlike an explicit
    // nil.
    Run("Debugger():ShowValue('none')");
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0], "\n\n*** DebugWrapper::ShowValue: none\nValue type: no value\nValue data: NONE\n\n");
}

// ---- Timer ----

TEST_F(PlayerDataScriptClassesTest, ATimerFiresOnceWhenItRunsOut)
{
    // Reads the "runs" property as a float, because a script number is stored as a float (type 2);
    // a property that does not exist yet counts as 0.
    auto runs = [] {
        std::shared_ptr<Property> p = PropertySystem::Instance().GetPropertyByName("runs");
        float value = 0.0f;
        if (p)
            p->GetValue(value);
        return static_cast<int>(value);
    };
    // The text after '#' is Lua code. Each firing bumps the global `n` and mirrors it into "runs",
    // so the C++ side can count firings.
    Run("t = Timer() t:Setup(1.5, '#n = (n or 0) + 1 PropertySystem():SetValue(\"runs\", n)')");
    EXPECT_EQ(Eval("t:IsStoped()"), "0");
    Frame(1.0f);
    EXPECT_EQ(runs(), 0);
    // 1.0 + 1.0 = 2.0 seconds have passed, which is past 1.5, so the action runs exactly once.
    Frame(1.0f);
    EXPECT_EQ(runs(), 1);
    // After firing, the timer reports itself stopped, and the next frame does not run it again.
    EXPECT_EQ(Eval("t:IsStoped()"), "1");
    Frame(1.0f);
    EXPECT_EQ(runs(), 1) << "no repeat";

    // Paused half-way: frozen, not stopped; resumed, it counts on from there.
    Run("t:Setup(1.0, '#n = (n or 0) + 1 PropertySystem():SetValue(\"runs\", n)')");
    // Half of the 1.0 seconds is used up before the pause; the 5.0-second frame while paused
    // counts for nothing.
    Frame(0.5f);
    Run("t:Pause()");
    Frame(5.0f);
    EXPECT_EQ(runs(), 1);
    EXPECT_EQ(Eval("t:IsStoped()"), "0");
    Run("t:Resume()");
    // 0.5 + 0.4 = 0.9, still short of 1.0.
    Frame(0.4f);
    EXPECT_EQ(runs(), 1);
    // 0.9 + 0.2 = 1.1 reaches 1.0, so the action runs a second time.
    Frame(0.2f);
    EXPECT_EQ(runs(), 2);

    // Never fire: stopped, zero or negative time, a text without '#'. Only the last of
    // these is a mistake the author cannot see, so only it is logged, when it is given.
    const std::string withoutHash =
        "Timer:Setup text (runs_bad()) runs nothing: a script text is Lua code after a '#' ('#runs_bad()').";
    // Each setup reuses `t`, and `runs_bad` is never defined. If any of these timers fired, its
    // text would fail and throw out of Frame, as AFailingTimerTextEndsTheFrameWithItsError shows.
    // The 2.0-second frame is longer than every time set here.
    for (const char* setup : {"t:Setup(1, '#runs_bad()') t:Stop() t:Resume()", "t:Setup(0, '#runs_bad()')",
                              "t:Setup(-1, '#runs_bad()')", "t:Setup(0.1, 'runs_bad()')", "t:Setup(0.1, '#')",
                              "t:Setup(0.1, '')"}) {
        log.clear();
        Run(setup);
        Frame(2.0f);
        EXPECT_EQ(Eval("t:IsStoped()"), "1") << setup;
        const bool logged = std::count(log.begin(), log.end(), withoutHash) == 1;
        // Only the text that has no leading '#' logs the message; the texts '#' and '' stay
        // silent.
        EXPECT_EQ(std::string(setup) == "t:Setup(0.1, 'runs_bad()')", logged) << setup;
    }
}

TEST_F(PlayerDataScriptClassesTest, ACollectedTimerNeverFiresAndATimerMayDropItselfWhileFiring)
{
    // No Lua reference to this timer is kept. Because `this_fails` is undefined, the frame below
    // would throw if the collected timer still fired.
    Run("Timer():Setup(0.1, '#this_fails()')");
    Run("");  // every run ends with a full collection
    Frame(1.0f);

    // The text drops the last reference to its own object and makes a new timer:
    // the firing timer dies while its action runs.
    ASSERT_TRUE(gameState->RunScriptString(
        "holder = { t = Timer() }\n"
        "holder.t:Setup(0.1, [[#holder.t = nil; holder.next = Timer();"
        " holder.next:Setup(0.1, '#PropertySystem():SetValue(\\'second\\', 1)')]])"));
    // The first frame fires `holder.t`, whose action makes `holder.next` with 0.1 seconds to go;
    // the second frame fires `holder.next`.
    Frame(0.2f);
    Frame(0.2f);
    // The property exists only if the timer created inside the dying timer's action went on to
    // fire.
    EXPECT_TRUE(PropertySystem::Instance().GetPropertyByName("second"));
}

TEST_F(PlayerDataScriptClassesTest, AFailingTimerTextEndsTheFrameWithItsError)
{
    // The global `keep` holds the timer so a collection cannot remove it before the frame.
    ASSERT_TRUE(gameState->RunScriptString("keep = Timer() keep:Setup(0.1, '#this_fails()')"));
    // The script error leaves OnFrame as a std::runtime_error.
    EXPECT_THROW(Frame(0.2f), std::runtime_error);
}

// ---- ProfileSystem ----

TEST_F(PlayerDataScriptClassesTest, ProfilesGetTheSmallestFreeIdAndDeletingTheLastLeavesADefault)
{
    Run("p = ProfileSystem()");
    // Profile 0 already exists, so the first free ids are 1, then 2; after 0 is deleted it is the
    // smallest free id again, and the next one is 3.
    EXPECT_EQ(Eval("p:CreateNewProfile()"), "1");
    EXPECT_EQ(Eval("p:CreateNewProfile()"), "2");
    Run("p:DeleteProfile(0)");
    EXPECT_EQ(Eval("p:CreateNewProfile()"), "0");
    EXPECT_EQ(Eval("p:CreateNewProfile()"), "3");
    // GetProfileId takes a position in the list: the list reads 1, 2, 0, 3, so the re-created 0 is
    // not placed first.
    EXPECT_EQ(Eval("p:GetProfileId(0)"), "1") << "list order, not id order";
    // Nothing called Save, yet the file already holds all four profiles.
    EXPECT_EQ(OnDisk().profiles.size(), 4u) << "every change is saved at once";
    // A position equal to the count is already out of range; -1 and 65536 raise the same error.
    EXPECT_THAT(FailureOf("p:GetProfileId(p:GetNumProfiles())"), EndsWith("Error: Incorrect profile id."));
    EXPECT_THAT(FailureOf("p:GetProfileId(-1)"), EndsWith("Error: Incorrect profile id."));
    EXPECT_THAT(FailureOf("p:GetProfileName(65536)"), EndsWith("Error: Incorrect profile id."));

    // Deletes from the front until one profile is left, then deletes that one too; the 100-pass
    // bound turns a delete that removed nothing into a failure instead of a hang.
    Run("for n = 1, 100 do if p:GetNumProfiles() <= 1 then break end p:DeleteProfile(p:GetProfileId(0)) end"
        " p:DeleteProfile(p:GetProfileId(0))");
    // Deleting the last profile leaves one default profile: id 0, selected, empty name, no scores
    // or stages, last stage 1.
    EXPECT_EQ(Eval("p:GetNumProfiles()"), "1");
    EXPECT_EQ(Eval("p:GetSelectedProfileId()"), "0");
    EXPECT_EQ(Eval("p:GetProfileName(0)"), "");
    EXPECT_EQ(Eval("p:GetTotalScores(0)"), "0");
    EXPECT_EQ(Eval("p:GetNumCompletedStages(0)"), "0");
    EXPECT_EQ(Eval("p:GetLastSelectedStage(0)"), "1");
}

TEST_F(PlayerDataScriptClassesTest, ProfileFieldsKeepTheirWidthsAndReachTheFile)
{
    struct Case {
        const char* set;
        const char* get;
        const char* result;
    };
    // The stage fields keep one byte: 256 gives 0, 300 gives 44 (300 - 256) and -1 gives 255; 257
    // completed stages gives 1. Scores drop the fraction (3.9 gives 3) and come back through a
    // float: 16777217 (2^24 + 1) cannot be held by a float and reads as 16777216, and -1 reads as
    // 4294967296 (2^32).
    const Case cases[] = {
        {"p:SetLastSelectedStage(0, 256)", "p:GetLastSelectedStage(0)", "0"},
        {"p:SetLastSelectedStage(0, 300)", "p:GetLastSelectedStage(0)", "44"},
        {"p:SetLastSelectedStage(0, -1)", "p:GetLastSelectedStage(0)", "255"},
        {"p:SetNumCompletedStages(0, 257)", "p:GetNumCompletedStages(0)", "1"},
        {"p:SetTotalScores(0, 3.9)", "p:GetTotalScores(0)", "3"},
        {"p:SetTotalScores(0, -1)", "p:GetTotalScores(0)", "4294967296"},
        {"p:SetTotalScores(0, 16777217)", "p:GetTotalScores(0)", "16777216"},
        {"p:SetProfileName(0, 'Ann')", "p:GetProfileName(0)", "Ann"},
    };
    Run("p = ProfileSystem()");
    for (const Case& c : cases) {
        Run(c.set);
        EXPECT_EQ(Eval(c.get), c.result) << c.set;
    }
    // The file holds the last value of each field: stage 255 from the -1, and scores 16777216.
    const ProfilesFileContents disk = OnDisk();
    EXPECT_EQ(disk.profiles.at(0)->name, "Ann");
    EXPECT_EQ(disk.profiles.at(0)->lastSelectedStage, 255);
    EXPECT_EQ(static_cast<uint32_t>(disk.profiles.at(0)->totalScores), 16777216u);

    // What the file holds comes back on the next load.
    ProfileSystem::Instance().Load();
    EXPECT_EQ(Eval("p:GetProfileName(0)"), "Ann");
    EXPECT_EQ(Eval("p:GetNumCompletedStages(0)"), "1");
}

// Saving the profiles records the render system's screen settings: the display choice is
// in the file as soon as "GUISystem" has applied it, not only at the next save.
TEST_F(PlayerDataScriptClassesTest, AScreenChoiceIsInTheFileRightAfterTheCall)
{
    // The first "GUISystem" object installs the cursor resource.
    EngineCore::ResourceFactory::Instance().RegisterResourceCreator(
        EngineCore::Resource::RT_CURSOR, [] { return std::make_shared<EngineCore::Cursor>(); });
    // The fourth argument becomes the profile's `windowed` flag and the fifth its `stretch` flag,
    // as the pairs in these cases show.
    const struct {
        const char* args;
        bool windowed;
        bool stretch;
    } cases[] = {
        {"32, 800, 600, 1, 1", true, true},
        {"32, 800, 600, 0, 1", false, true},
        {"32, 800, 600, 1, 0", true, false},
        {"32, 1024, 768, 0, 0", false, false},
    };
    // One GUISystem object serves all the calls; creating it uses the cursor creator registered
    // above.
    Run("g = GUISystem()");
    for (const auto& c : cases) {
        Run(std::string("g:SetScreenSettings(") + c.args + ")");
        // The file is read right after each call, with no Save in between.
        const ProfilesFileContents disk = OnDisk();
        ASSERT_EQ(disk.profiles.size(), 1u);
        EXPECT_EQ(disk.profiles.front()->windowed, c.windowed) << c.args;
        EXPECT_EQ(disk.profiles.front()->stretch, c.stretch) << c.args;
    }
    // Cleanup in reverse: the script reference, the GUI system, the cursor resource if it was
    // made, and last the creator, so later tests do not find them.
    Run("g = nil");
    EngineCore::GUISystem::Instance().Release();
    std::shared_ptr<EngineCore::Resource> cursor;
    if (EngineCore::ResourceManager::Instance().GetResource("Cursor.System", EngineCore::Resource::RT_CURSOR, cursor))
        EngineCore::ResourceManager::Instance().RemoveResource(cursor);
    EngineCore::ResourceFactory::Instance().UnregisterResourceCreator(EngineCore::Resource::RT_CURSOR);
}

TEST_F(PlayerDataScriptClassesTest, SelectingAProfileSavesFirstEvenWhenTheIdIsWrong)
{
    // `second` gets id 1, the smallest id that is free.
    Run("p = ProfileSystem() second = p:CreateNewProfile()");
    Run("PropertySystem():SetValue('Marker', 'before')");
    // No profile has id 42, so the call raises, but profile 0's properties were saved before that;
    // type 3 marks a string entry.
    EXPECT_THAT(FailureOf("p:SetSelectedProfileId(42)"), EndsWith("Error: Incorrect profile id."));
    EXPECT_EQ(OnDisk().profiles.at(0)->savedProperties, std::vector<std::string>{"Marker:3:before:"});
    // A refused selection leaves the file's selected id at 0.
    EXPECT_EQ(OnDisk().selectedId, 0);

    std::shared_ptr<Profile> other;
    ASSERT_TRUE(ProfileSystem::Instance().GetProfileById(1, other));
    // Changed only in memory on profile 1; 0.875 is exact in binary, so the equality check below
    // is exact.
    other->soundVolume = 0.875f;
    Run("p:SetSelectedProfileId(second)");
    EXPECT_EQ(Eval("p:GetSelectedProfileId()"), "1");
    // Selecting a profile applies its sound volume to the sound system.
    EXPECT_EQ(EngineCore::SoundSystem::Instance().GetVolume(), 0.875f);
    EXPECT_EQ(OnDisk().selectedId, 1);
    // The argument is required and must be a number.
    EXPECT_THAT(FailureOf("p:DisableLoadLevelScript()"), testing::HasSubstr("number expected, got no value"));
    Run("p:DisableLoadLevelScript(1)");
}

// ---- PropertySystem ----

TEST_F(PlayerDataScriptClassesTest, PropertiesStoreFloatsAndStrings)
{
    struct Case {
        const char* value;
        const char* type;
        const char* got;
    };
    // Type 2 is a float and type 3 a string. A string that reads as a number, even with spaces
    // around it, is stored as a float, so '3.5' and ' 12 ' become 3.5 and 12, while '' stays a
    // string. 0.1 comes back as the float nearest to it.
    const Case cases[] = {
        {"0.1", "2", "0.10000000149011612"},
        {"'3.5'", "2", "3.5"},
        {"' 12 '", "2", "12"},
        {"''", "3", ""},
        {"'text'", "3", "text"},
        {"-7", "2", "-7"},
    };
    Run("ps = PropertySystem()");
    for (const Case& c : cases) {
        Run(std::string("ps:SetValue('v', ") + c.value + ")");
        EXPECT_EQ(Eval("ps:GetType('v')"), c.type) << c.value;
        EXPECT_EQ(Eval("ps:GetValue('v')"), c.got) << c.value;
    }
    // A boolean is refused, but the property named in the call is still created, with type 0 and
    // value 0.
    EXPECT_THAT(FailureOf("ps:SetValue('flag', true)"),
                EndsWith("Error: Property (flag) cann't set unsupported value type or SetValue() missing argument."));
    EXPECT_EQ(Eval("ps:IsExist('flag')"), "1");
    EXPECT_EQ(Eval("ps:GetType('flag')"), "0");
    EXPECT_EQ(Eval("ps:GetValue('flag')"), "0");
    // An empty name is reported as not found.
    EXPECT_THAT(FailureOf("ps:SetValue('', 1)"), EndsWith("Error: Property () not found."));
    EXPECT_THAT(FailureOf("ps:GetValue('nothing')"), EndsWith("Error: Property (nothing) not found."));
    EXPECT_THAT(FailureOf("ps:GetType('nothing')"), EndsWith("Error: Property (nothing) not found."));
    // Removing a name that was never set raises nothing.
    Run("ps:Remove('never set')");
    Run("ps:Remove('v')");
    EXPECT_EQ(Eval("ps:IsExist('v')"), "0");

    // A property holding a wide string, set from C++, exists but cannot be read by scripts.
    std::shared_ptr<Property> wide;
    PropertySystem::Instance().AddProperty("wide", wide);
    wide->SetValue(L"w");
    EXPECT_THAT(FailureOf("ps:GetValue('wide')"), EndsWith("Error: Property (wide) with unicode don't supported."));
}

TEST_F(PlayerDataScriptClassesTest, SeparatorsAreRefusedBeforeAnythingChanges)
{
    // ':' and ',' are separators in the saved text (an entry reads like "Name:3:Ann:"), so names
    // and string values holding either are refused.
    const char* refused[] = {"ps:SetValue('a:b', 1)", "ps:SetValue('a,b', 'x')", "ps:SetValue('k', 'x:y')",
                             "ps:SetValue('k', 'x,y')"};
    Run("ps = PropertySystem() ps:SetValue('k', 'kept')");
    for (const char* script : refused)
        EXPECT_THAT(FailureOf(script), testing::HasSubstr("cann't hold ':' or ','")) << script;
    // A refused call leaves the old value in place and creates no new property.
    EXPECT_EQ(Eval("ps:GetValue('k')"), "kept");
    EXPECT_EQ(Eval("ps:IsExist('a:b')"), "0");
    // A number never holds one: "1.5" is stored as the float it reads as.
    Run("ps:SetValue('n', '1.5')");
    EXPECT_EQ(Eval("ps:GetType('n')"), "2");
    EXPECT_EQ(Eval("ps:GetValue('n')"), "1.5");
}

// A script's number, whole or not, is saved as a number (type 2) with four decimals and
// comes back as the float those decimals read as.
TEST_F(PlayerDataScriptClassesTest, SavedPropertiesComeBackOnlyWhereNoneExists)
{
    // Every value is a script number except 'Ann', so four of the five are saved as type 2.
    Run("ps = PropertySystem() ps:SetValue('e', 2.71828) ps:SetValue('Name', 'Ann') ps:SetValue('Kept', 1)"
        " ps:SetValue('pi', 3.14159265) ps:SetValue('tiny', 0.00012)");
    ProfileSystem::Instance().Save();
    // Entries are in name order, capitals first, with four decimals: 1 becomes 1.0000, 2.71828
    // becomes 2.7183, 3.14159265 becomes 3.1416 and 0.00012 becomes 0.0001.
    EXPECT_EQ(OnDisk().profiles.at(0)->savedProperties,
              (std::vector<std::string>{"Kept:2:1.0000:", "Name:3:Ann:", "e:2:2.7183:", "pi:2:3.1416:",
                                        "tiny:2:0.0001:"}));
    ProfileSystem::Instance().Load();
    // The properties are emptied after the reload, so LoadProperty below is the only thing that
    // can bring the saved ones back.
    PropertySystem::Instance().Clear();
    // 'Kept' is set before LoadProperty, so the saved 1 does not replace 'mine'.
    Run("ps:SetValue('Kept', 'mine') ps:LoadProperty()");
    // 2.7183 read as a float and printed with 17 digits.
    EXPECT_EQ(Eval("ps:GetValue('e')"), "2.7183001041412354");
    EXPECT_EQ(Eval("ps:GetValue('Name')"), "Ann");
    EXPECT_EQ(Eval("ps:GetValue('Kept')"), "mine");
    EXPECT_EQ(Eval("ps:GetType('tiny')"), "2");
    char tiny[64];
    // The expected text is computed from the float 0.0001 rather than written out, so it matches
    // however that float prints.
    std::snprintf(tiny, sizeof tiny, "%.17g", static_cast<double>(0.0001f));
    EXPECT_EQ(Eval("ps:GetValue('tiny')"), tiny);
}

// Until LoadProperty has run for the selected profile, a save keeps what every record
// stored, the current value winning for a name both hold; once it has, saves write the
// current set into every record; a profile selected later is kept again until restored.
TEST_F(PlayerDataScriptClassesTest, SavesBeforeLoadPropertyKeepEachRecordsSavedProperties)
{
    using Entries = std::vector<std::string>;
    // Two records on disk with different saved properties, and profile 0 selected.
    auto first = std::make_shared<Profile>();
    first->id = 0;
    first->savedProperties = {"Who:3:Ann:", "Best:2:42.1250:"};
    auto second = std::make_shared<Profile>();
    second->id = 1;
    // The level script's entry is the record field's copy: it is never kept on its own.
    second->savedProperties = {"Coins:1:7:", "Coins:1:8:", "CurrentLevelScript:3:Old.lua:"};
    WriteProfiles({first, second}, 0);
    ProfileSystem::Instance().Load();

    // 'Who' now differs from record 0's saved value, and 'Fresh' is in neither record.
    Run("p = ProfileSystem() ps = PropertySystem() ps:SetValue('Who', 'Bea') ps:SetValue('Fresh', 1)");
    // Changing a name saves at once, which is what writes the records checked below.
    Run("p:SetProfileName(0, 'Ann')");
    EXPECT_EQ(OnDisk().profiles.at(0)->savedProperties, (Entries{"Best:2:42.1250:", "Fresh:2:1.0000:", "Who:3:Bea:"}));
    // Record 1 keeps one Coins entry, the first (7); its level script entry is gone.
    EXPECT_EQ(OnDisk().profiles.at(1)->savedProperties, (Entries{"Coins:1:7:", "Fresh:2:1.0000:", "Who:3:Bea:"}));

    // After LoadProperty, the score change saves the current set into each record, so Fresh is
    // gone and record 1 loses its Coins.
    Run("ps:LoadProperty() ps:Remove('Fresh') p:SetTotalScores(0, 5)");
    EXPECT_EQ(Eval("ps:GetValue('Best')"), "42.125");
    EXPECT_EQ(Eval("ps:GetValue('Who')"), "Bea");
    for (const auto& record : OnDisk().profiles)
        EXPECT_EQ(record->savedProperties, (Entries{"Best:2:42.1250:", "Who:3:Bea:"}));

    // Selecting profile 1 saves first; its record shows Coins:1:7 beside the current set.
    Run("p:SetSelectedProfileId(1)");
    EXPECT_EQ(OnDisk().profiles.at(1)->savedProperties, (Entries{"Best:2:42.1250:", "Coins:1:7:", "Who:3:Bea:"}));
    Run("ps:LoadProperty()");
    EXPECT_EQ(Eval("ps:GetValue('Coins')"), "7");
    // Type 1 is an integer.
    EXPECT_EQ(Eval("ps:GetType('Coins')"), "1") << "an integer comes only from a file";
    // The stored level script is another player's (or a stale) copy: the profile's own
    // field, applied at selection, is the only source.
    EXPECT_EQ(Eval("ps:IsExist('CurrentLevelScript')"), "0");
}

TEST(PropertyRestore, SavedEntriesOfEveryShapeRestoreWithoutFailing)
{
    // A plain test without the fixture: it uses the singleton directly, so it clears the
    // properties before and after.
    PropertySystem& properties = PropertySystem::Instance();
    properties.Clear();
    std::shared_ptr<Property> existing;
    properties.AddProperty("Gold", existing);
    existing->SetValue(99);
    // Covers every entry shape: a name that already exists, a float, an unknown type (4 and 9), a
    // string with no text, an integer with no value, no name, an empty text, no type at all, and a
    // negative integer.
    for (const char* entry : {"Gold:1:7:", "Speed:2:0.2500:", "Wide:4:", "Text:3:", "Count:1", ":1:5:", "",
                              "Odd:9:x:", "NoType", "Neg:1:-3:"})
        properties.AddPropertyFromEntry(entry);

    int gold = 0;
    ASSERT_TRUE(properties.GetPropertyByName("Gold")->GetValue(gold));
    EXPECT_EQ(gold, 99) << "an existing property wins";
    float speed = 0;
    ASSERT_TRUE(properties.GetPropertyByName("Speed")->GetValue(speed));
    EXPECT_EQ(speed, 0.25f);
    EXPECT_EQ(properties.GetPropertyByName("Wide")->GetType(), Property::PT_NONE);
    std::string text = "x";
    ASSERT_TRUE(properties.GetPropertyByName("Text")->GetValue(text));
    EXPECT_EQ(text, "");
    int count = -1;
    ASSERT_TRUE(properties.GetPropertyByName("Count")->GetValue(count));
    EXPECT_EQ(count, 0);
    EXPECT_EQ(properties.GetPropertyByName("Odd")->GetType(), Property::PT_NONE);
    EXPECT_EQ(properties.GetPropertyByName("NoType")->GetType(), Property::PT_NONE);
    int negative = 0;
    ASSERT_TRUE(properties.GetPropertyByName("Neg")->GetValue(negative));
    EXPECT_EQ(negative, -3);
    // Ten entries, less "" and ":1:5:", leave 8 names.
    EXPECT_EQ(properties.GetAllPropertyNames().size(), 8u) << "the entry without a name is skipped";
    properties.Clear();
}

TEST(PropertyValues, TypedReadsSucceedOnlyForTheCurrentType)
{
    PropertySystem& properties = PropertySystem::Instance();
    std::shared_ptr<Property> property;
    // An empty or null name is refused.
    EXPECT_FALSE(properties.AddProperty("", property));
    EXPECT_FALSE(properties.AddProperty(nullptr, property));
    ASSERT_TRUE(properties.AddProperty("p", property));
    int i = 17;
    float f = 1.5f;
    // A new property has no type yet, so an int read fails.
    EXPECT_FALSE(property->GetValue(i));
    property->SetValue(4);
    property->SetValue(2.5f);
    // The second SetValue made the type float, so the int read fails and leaves `i` at 17.
    EXPECT_FALSE(property->GetValue(i));
    EXPECT_EQ(i, 17);
    EXPECT_TRUE(property->GetValue(f));
    EXPECT_EQ(f, 2.5f);

    std::shared_ptr<Property> replaced;
    // AddProperty on a name that is already filed succeeds and files a new, untyped property under
    // it.
    ASSERT_TRUE(properties.AddProperty("p", replaced));
    EXPECT_EQ(replaced->GetType(), Property::PT_NONE);
    // The shared pointer held by the caller still refers to the replaced object, which keeps its
    // float.
    EXPECT_EQ(property->GetType(), Property::PT_FLOAT) << "the old holder keeps its object";
    EXPECT_EQ(properties.GetPropertyByName("p"), replaced);
    properties.Clear();
}

// Unlike AddProperty, a find-or-add never replaces: a name already filed gives its
// property, and a fresh one is filed once.
TEST(PropertyValues, FindOrAddKeepsTheFiledProperty)
{
    PropertySystem& properties = PropertySystem::Instance();
    properties.Clear();
    std::shared_ptr<Property> filed;
    ASSERT_TRUE(properties.AddProperty("Gold", filed));
    filed->SetValue(7);
    std::shared_ptr<Property> found;
    ASSERT_TRUE(properties.FindOrAddProperty("Gold", found));
    EXPECT_EQ(found, filed);

    std::shared_ptr<Property> fresh;
    ASSERT_TRUE(properties.FindOrAddProperty("Fresh", fresh));
    EXPECT_EQ(fresh->GetType(), Property::PT_NONE);
    std::shared_ptr<Property> again;
    ASSERT_TRUE(properties.FindOrAddProperty("Fresh", again));
    EXPECT_EQ(again, fresh);
    EXPECT_EQ(properties.GetPropertyByName("Fresh"), fresh);

    std::shared_ptr<Property> untouched = filed;
    // A refused name leaves the caller's pointer as it was.
    EXPECT_FALSE(properties.FindOrAddProperty("", untouched));
    EXPECT_FALSE(properties.FindOrAddProperty(nullptr, untouched));
    EXPECT_EQ(untouched, filed);
    // Names come back in name order, not filing order, since Gold was filed first.
    EXPECT_EQ(properties.GetAllPropertyNames(), (std::vector<std::string>{"Fresh", "Gold"}));
    properties.Clear();
}

// ---- QuestItem and QuestItemStorage ----

TEST_F(PlayerDataScriptClassesTest, QuestItemsNeedANameFirst)
{
    // Each of these methods raises on an item that has not had SetName called.
    for (const char* method : {"IsForSpellBook()", "AddToSpellBook()", "SetInventoryImage()",
                               "SetDescriptionImage()", "SetInventoryImageAlpha()"})
        EXPECT_THAT(FailureOf(std::string("QuestItem():") + method),
                    EndsWith("Error: Quest item not initialized. First call - SetName()."))
            << method;
    // Before SetName, the script's GetName gives an empty string.
    EXPECT_EQ(Eval("QuestItem():GetName()"), "");
    // Storage lookups by an unknown name raise rather than returning an empty value.
    EXPECT_THAT(FailureOf("QuestItemStorage():GetItemInventoryImage('nowhere')"),
                EndsWith("Error: Quest item (nowhere) not found."));
    EXPECT_THAT(FailureOf("QuestItemStorage():GetItemInventoryImageAlpha('nowhere')"),
                EndsWith("Error: Quest item (nowhere) not found."));
}

TEST_F(PlayerDataScriptClassesTest, TheLastQuestItemMadeUnderANameIsTheStoredOne)
{
    Run("st = QuestItemStorage()\n"
        "a = QuestItem() a:SetName('Lamp') a:SetInventoryImage('lamp.png') a:SetInventoryImageAlpha('lamp_a.png')");
    EXPECT_EQ(Eval("st:GetItemInventoryImage('Lamp')"), "lamp.png");
    EXPECT_EQ(Eval("st:GetItemInventoryImageAlpha('Lamp')"), "lamp_a.png");
    // SetName files the calling item under its name, so `b` replaces `a` in the storage and the
    // stored image is empty.
    Run("b = QuestItem() b:SetName('Lamp')");
    EXPECT_EQ(Eval("st:GetItemInventoryImage('Lamp')"), "") << "the second item replaced the first";
    // `a` is no longer the stored item, so its changes do not reach the storage.
    Run("a:SetInventoryImage('old.png')");
    EXPECT_EQ(Eval("st:GetItemInventoryImage('Lamp')"), "");
    // SetName on `b` again stores a new record, dropping the image set just before.
    Run("b:SetInventoryImage('new.png') b:SetName('Lamp')");
    EXPECT_EQ(Eval("st:GetItemInventoryImage('Lamp')"), "") << "SetName starts afresh";

    // `b` is the stored item after its second SetName, so this description reaches the storage.
    Run("b:SetDescriptionImage('lamp_text.png')");
    std::shared_ptr<QuestItem> stored;
    ASSERT_TRUE(QuestItemStorage::Instance().GetQuestItem("Lamp", stored));
    EXPECT_EQ(stored->GetDescriptionImage(), "lamp_text.png");
    EXPECT_EQ(stored->GetName(), "Lamp");
    EXPECT_EQ(stored->GetStage(), 1);
    EXPECT_EQ(stored->GetLevel(), 1);

    // An empty name is accepted and stored like any other.
    Run("e = QuestItem() e:SetName('')");
    EXPECT_EQ(Eval("st:IsQuestItem('')"), "1");
    EXPECT_EQ(Eval("st:IsQuestItem('Torch')"), "0");
    // Only `a` is marked, and marking it adds nothing to the character's spell book.
    Run("a:AddToSpellBook()");
    EXPECT_EQ(Eval("a:IsForSpellBook()"), "1");
    EXPECT_EQ(Eval("b:IsForSpellBook()"), "0");
    EXPECT_EQ(Eval("CharacterSpellBook():GetNumItems()"), "0");
}

// ---- CharacterInventory and CharacterSpellBook ----

TEST_F(PlayerDataScriptClassesTest, TheInventoryKeepsEachNameOnceAndMirrorsItIntoTheProfile)
{
    // The second 'key' is ignored, which leaves three names.
    Run("inv = CharacterInventory() inv:AddItem('key') inv:AddItem('lamp') inv:AddItem('key') inv:AddItem('rope')");
    EXPECT_EQ(Eval("inv:GetNumItems()"), "3");
    // Removing a name that is not there raises nothing.
    Run("inv:RemoveItem('lamp') inv:RemoveItem('absent')");
    struct Case {
        const char* index;
        const char* name;
    };
    // After removing 'lamp' the names are key, rope. An index past either end gives nil, and 0.9
    // drops its fraction to 0.
    for (const Case& c : {Case{"0", "key"}, Case{"1", "rope"}, Case{"2", "nil"}, Case{"-1", "nil"},
                          Case{"0.9", "key"}})
        EXPECT_EQ(Eval(std::string("inv:GetItemName(") + c.index + ")"), c.name) << c.index;

    std::shared_ptr<Profile> selected;
    ASSERT_TRUE(ProfileSystem::Instance().GetSelectedProfile(selected));
    // The selected profile's list follows the inventory at once, in the same order.
    EXPECT_EQ(selected->questItems, (std::vector<std::string>{"key", "rope"}));
    EXPECT_TRUE(OnDisk().profiles.at(0)->questItems.empty()) << "not saved until the next save";
    ProfileSystem::Instance().Save();
    EXPECT_EQ(OnDisk().profiles.at(0)->questItems, (std::vector<std::string>{"key", "rope"}));
}

TEST_F(PlayerDataScriptClassesTest, AnItemNameWithACommaIsRefusedBecauseTheSaveCouldNotKeepIt)
{
    Run("inv = CharacterInventory() inv:AddItem('key')");
    // The refused item is never added, so the count stays at 1 and the save holds only 'key'.
    EXPECT_THAT(FailureOf("inv:AddItem('Key,Map')"), testing::HasSubstr("Quest item (Key,Map) cann't hold ','"));
    EXPECT_EQ(Eval("inv:GetNumItems()"), "1");
    ProfileSystem::Instance().Save();
    EXPECT_EQ(OnDisk().profiles.at(0)->questItems, (std::vector<std::string>{"key"}));
}

TEST_F(PlayerDataScriptClassesTest, SavedItemsJoinTheInventoryAfterWhatItHolds)
{
    std::shared_ptr<Profile> selected;
    ASSERT_TRUE(ProfileSystem::Instance().GetSelectedProfile(selected));
    // The inventory already holds 'key' when the profile's saved list is set.
    Run("inv = CharacterInventory() inv:AddItem('key')");
    selected->questItems = {"lamp", "key"};
    // Saved names are appended after what the inventory holds: 'lamp' is added and the duplicate
    // 'key' is skipped.
    Run("inv:AddItemFromSave()");
    EXPECT_EQ(Eval("inv:GetItemName(0)"), "key");
    EXPECT_EQ(Eval("inv:GetItemName(1)"), "lamp");
    EXPECT_EQ(Eval("inv:GetNumItems()"), "2");
    // The profile's own list keeps its order.
    EXPECT_EQ(selected->questItems, (std::vector<std::string>{"lamp", "key"}));
}

TEST_F(PlayerDataScriptClassesTest, TheSpellBookRefusesASecondCopy)
{
    Run("sb = CharacterSpellBook() sb:AddItem('fire') sb:AddItem('ice')");
    // The expected message ends with the raising file's path and line, so this check follows edits
    // to that file.
    EXPECT_THAT(FailureOf("sb:AddItem('fire')"),
                EndsWith("File: \"Logic\\CharacterSpellBook.cpp\"\nLine: 46\n\nError: Item (fire) already added into spellbook."));
    EXPECT_EQ(Eval("sb:GetNumItems()"), "2");
    // Removing an absent name raises nothing; removing 'fire' moves 'ice' to index 0.
    Run("sb:RemoveItem('absent') sb:RemoveItem('fire')");
    EXPECT_EQ(Eval("sb:GetItemName(0)"), "ice");
    EXPECT_EQ(Eval("sb:GetItemName(1)"), "nil");
    EXPECT_EQ(Eval("sb:GetItemName(-1)"), "nil");
}

// ---- DialogManager ----

TEST_F(PlayerDataScriptClassesTest, DialogsReadTheirTaskThenTheirNextMessages)
{
    Run("d = DialogManager()");
    // Both writers raise on an object that has not selected a dialog itself, even though SetUp
    // selected (0, 0) on the manager.
    EXPECT_THAT(FailureOf("d:SetNextDialogMessage('early')"),
                EndsWith("Error: Dialog message (early) can not be set before call SetCurrentDialog."));
    EXPECT_THAT(FailureOf("d:SetDialogTaskMessage('early')"),
                EndsWith("Error: Task message (early) can not be set before call SetCurrentDialog."));
    // The minor number keeps one byte: 300 becomes 44. The task message is kept apart from the
    // next messages 'a' and 'b'.
    Run("d:SetCurrentDialog(2, 300) d:SetNextDialogMessage('a') d:SetDialogTaskMessage('t') d:SetNextDialogMessage('b')");
    EXPECT_EQ(DialogManager::Instance().GetMajor(), 2);
    EXPECT_EQ(DialogManager::Instance().GetMinor(), 44);
    EXPECT_EQ(Eval("d:GetDialogTaskMessage()"), "t");
    // Next messages come back in the order they were set.
    EXPECT_EQ(Eval("d:GetNextDialogMessage()"), "a");
    EXPECT_EQ(Eval("d:GetDialogTaskMessage()"), "t") << "the task never moves the cursor";
    EXPECT_EQ(Eval("d:GetNextDialogMessage()"), "b");
    // Reading past the last next message raises.
    EXPECT_THAT(FailureOf("d:GetNextDialogMessage()"), EndsWith("Error: GetNextDialogMessage error."));

    // Another pair and back: the messages stay and reading starts over.
    Run("d:SetCurrentDialog(0, 0)");
    // Dialog (0, 0) has no task message, so reading it raises.
    EXPECT_THAT(FailureOf("d:GetDialogTaskMessage()"), EndsWith("Error: GetDialogTaskMessage error."));
    // (2, 44) is the dialog set as (2, 300) above, and reading starts again from 'a'.
    Run("d:SetCurrentDialog(2, 44)");
    EXPECT_EQ(Eval("d:GetNextDialogMessage()"), "a");

    // Two task messages: the older becomes the first next message.
    Run("d:SetCurrentDialog(0, 255) d:SetDialogTaskMessage('t1') d:SetDialogTaskMessage('t2')");
    // 't2' replaced 't1' as the task, and 't1' became the first next message.
    Run("d:SetCurrentDialog(1, 0)");
    EXPECT_EQ(Eval("d:GetDialogTaskMessage()"), "t2") << "(0, 255) and (1, 0) share one dialog";
    EXPECT_EQ(Eval("d:GetNextDialogMessage()"), "t1");

    // A fresh object reads on, but must select before it writes.
    Run("d2 = DialogManager()");
    EXPECT_THAT(FailureOf("d2:SetNextDialogMessage('x')"), testing::HasSubstr("can not be set before"));
}

TEST_F(PlayerDataScriptClassesTest, AfterClearEveryDialogMethodRaisesUntilADialogIsSelected)
{
    // Clear comes after two next messages were set on dialog (1, 1).
    Run("d = DialogManager() d:SetCurrentDialog(1, 1) d:SetNextDialogMessage('a') d:SetNextDialogMessage('b') d:Clear()");
    EXPECT_THAT(FailureOf("d:SetDialogTaskMessage('x')"), testing::HasSubstr("Task message (x) can not be set"));
    EXPECT_THAT(FailureOf("d:SetNextDialogMessage('x')"), testing::HasSubstr("Dialog message (x) can not be set"));
    EXPECT_THAT(FailureOf("d:GetNextDialogMessage()"), EndsWith("Error: GetNextDialogMessage error."));
    EXPECT_THAT(FailureOf("d:GetDialogTaskMessage()"), EndsWith("Error: GetDialogTaskMessage error."));
    // Selecting the same pair again finds no task, because the messages are gone.
    Run("d:SetCurrentDialog(1, 1)");
    EXPECT_THAT(FailureOf("d:GetDialogTaskMessage()"), EndsWith("Error: GetDialogTaskMessage error."))
        << "Clear erased every list";
}

TEST(QuestItemRecord, ANewItemHasItsDefaultsAndAReplacedOneKeepsItsSettings)
{
    // An empty derived struct lets the test build an item directly, outside the storage.
    struct Made : QuestItem {};
    const Made fresh;
    EXPECT_EQ(fresh.GetName(), "Unknown");
    EXPECT_EQ(fresh.GetStage(), 1);
    EXPECT_EQ(fresh.GetLevel(), 1);
    EXPECT_FALSE(fresh.IsForSpellBook());
    EXPECT_EQ(fresh.GetInventoryImage(), "");
    EXPECT_EQ(fresh.GetDescriptionImage(), "");
    EXPECT_EQ(fresh.GetInventoryImageAlpha(), "");

    QuestItemStorage& storage = QuestItemStorage::Instance();
    std::shared_ptr<QuestItem> first;
    // A second CreateQuestItem under the same name replaces the stored item.
    ASSERT_TRUE(storage.CreateQuestItem("Coin", first));
    first->SetInventoryImage("coin.png");
    first->SetStageLevel(3, 4);
    std::shared_ptr<QuestItem> second;
    ASSERT_TRUE(storage.CreateQuestItem("Coin", second));
    std::shared_ptr<QuestItem> stored;
    ASSERT_TRUE(storage.GetQuestItem("Coin", stored));
    EXPECT_EQ(stored, second);
    // The first item, still held here, keeps the image, stage and level set on it.
    EXPECT_EQ(first->GetInventoryImage(), "coin.png");
    EXPECT_EQ(first->GetStage(), 3);
    EXPECT_EQ(first->GetLevel(), 4);
    // A null name is refused.
    EXPECT_FALSE(storage.CreateQuestItem(nullptr, stored));
    // Deleting succeeds once; after that, deleting or looking up the name fails.
    EXPECT_TRUE(storage.DeleteQuestItem("Coin"));
    EXPECT_FALSE(storage.DeleteQuestItem("Coin"));
    EXPECT_FALSE(storage.GetQuestItem("Coin", stored));
}
