// A text's characters are sprites filed by name, so a script of the other side of a load
// can bind one (Sprite():SetName) and change it while the text lays it out again. Here
// the loading screen (main thread) lays a text and a text rectangle out on every frame
// while the state being entered (loader thread) binds characters of both, and the
// rectangle itself, by name and moves them. A fault shows as a sanitizer report or a crash.
#include <memory>
#include <string>

#include "engine/Resources/ResourceFactory.h"
#include "tests/game/GameFlowHarness.h"
#include "tests/game/TextTestSupport.h"

using namespace GameFlowTest;

namespace {

class TextCharactersThreadsTest : public Harness {
protected:
    void SetUp() override
    {
        Harness::SetUp();
        EngineCore::ResourceFactory::Instance().RegisterResourceCreator(EngineCore::Resource::RT_FONT, [] {
            return std::make_shared<TextTest::TableFont>(TextTest::StandardGlyphs());
        });
    }

    void TearDown() override
    {
        Harness::TearDown();
        EngineCore::ResourceFactory::Instance().UnregisterResourceCreator(EngineCore::Resource::RT_FONT);
    }

    std::string SystemGlobal(const char* name) const { return LuaGlobal(System(), name); }
};

}  // namespace

TEST_F(TextCharactersThreadsTest, TheEnteringStateMovesCharactersTheLoadingScreenLaysOut)
{
    Write("Loading/SystemState.lua",
          std::string(SystemStateScript()) +
              "Caption = Text() Caption:SetFont('Glyphs') Caption:SetAsciiText('abAB') Caption:Show()\n"
              "Block = TextRect() Block:SetFont('Glyphs') Block:SetSize(40, 200) Block:SetAsciiText('ab ba AB')\n"
              "Block:Show()\n"
              "CaptionName = Caption:GetName() BlockName = Block:GetName()\n"
              "Shown = 0\n"
              "local BaseUpdate = Loading.Update\n"
              "function Loading.Update()\n"
              "  BaseUpdate()\n"
              "  local text = Frames % 2 == 0 and 'abAB C' or 'BA ba'\n"
              "  Caption:SetAsciiText(text) Caption:SetPosition(Frames, 10) Caption:SetColor(Frames, 0, 0, 255)\n"
              "  Block:SetAsciiText(text .. ' ' .. text) Block:SetPosition(10, Frames) Block:SetPriority(Frames)\n"
              "  local x, y = Block:GetPosition() local r, g, b, a = Block:GetColor()\n"
              "  Shown = Shown + 1\n"
              "end\n");
    Start({"slow"}, "slow");
    const std::string caption = SystemGlobal("CaptionName");
    const std::string block = SystemGlobal("BlockName");
    ASSERT_NE(caption, "nil");
    ASSERT_NE(block, "nil");
    // Read at the load, which starts with the next frame.
    Write("States/slow.lua",
          "local c = Sprite() c:SetName('" + caption + ".character.0')\n"
          "local r = Sprite() r:SetName('" + block + ".character.1')\n"
          "local b = Sprite() b:SetName('" + block + "')\n"
          "for i = 1, 20000 do\n"
          "  c:SetPosition(i, i) c:SetColor(i, 0, 0, 255)\n"
          "  r:SetPosition(i, -i) if i % 2 == 0 then r:Show() else r:Hide() end\n"
          "  b:SetPosition(-i, i) b:SetColor(0, i, 0, 255)\n"
          "end\n"
          "Done = true\n");
    const int frames = FinishLoad();
    EXPECT_GT(frames, 0);
    EXPECT_EQ(LuaGlobal(CurrentInterpreter(), "Done"), "true");
    // Against the loading screen's own count: the load may end between the harness's look
    // at the loading flag and the application's own.
    EXPECT_EQ(SystemGlobal("Shown"), SystemGlobal("Frames")) << "every loading frame laid its texts out";
}
