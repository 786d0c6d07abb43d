// The loading screen (main thread) and the entering state (loader thread) reach the same
// objects during one load: the game's pointer and its player, a distortion mesh bound by
// one name, sprites moved by a group or an animation player while the other side sets them
// or the loading frames draw them, a character of a text the loading screen lays out every
// frame, and the display choices kept in the selected profile. A fault shows as a sanitizer
// report, a crash, or a value read back after the load that neither side wrote.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/Renderer/DistortionMesh.h"
#include "engine/Renderer/ParticleSystem.h"
#include "tests/game/LoadingScreenSharing.h"

using namespace LoadingScreenSharing;

namespace {

// Reads in its draw what the back-end's mesh reads: its grid, which SetupMesh makes anew
// and SetDisplacement writes into, with the sprite's own fields. Like the back-end's mesh,
// it changes its grid and texture under the sprite access and frees what they replaced
// after it.
class DrawnMesh : public EngineCore::DistortionMesh {
public:
    using SpriteAccess = EngineCore::RenderSystem::SpriteAccess;

    void Render() override
    {
        float sum = GetPositionX() + GetPositionY() + static_cast<float>(Sprite::GetColor());
        for (float value : *grid)
            sum += value;
        const EngineCore::Texture* texture = GetTextureObject();
        drawn += sum + (texture ? static_cast<float>(texture->GetWidth()) : 0.0f);
    }
    void SetupMesh(int columns, int rows) override
    {
        auto made = std::make_unique<std::vector<float>>(static_cast<size_t>(columns * rows) * 2, 0.0f);
        const SpriteAccess access;
        DistortionMesh::SetupMesh(columns, rows);
        grid.swap(made);
    }
    bool SetTexture(const std::shared_ptr<EngineCore::Resource>& texture) override
    {
        std::shared_ptr<EngineCore::Resource> shown;
        const SpriteAccess access;
        shown = GetTexture();
        return DistortionMesh::SetTexture(texture);
    }
    uint32_t GetColor(int, int) const override { return Sprite::GetColor(); }
    void SetColor(int, int, uint32_t) override {}
    void SetTextureAspects(float, float) override {}
    void SetDisplacement(int column, int row, float dx, float dy, ReferencePoint) override
    {
        const SpriteAccess access;
        const size_t at = static_cast<size_t>(row * GetNumColumns() + column) * 2;
        if (column >= 0 && row >= 0 && at + 1 < grid->size()) {
            (*grid)[at] = dx;
            (*grid)[at + 1] = dy;
        }
    }
    void GetDisplacement(int, int, ReferencePoint, float& dx, float& dy) override { dx = dy = 0.0f; }

    std::unique_ptr<std::vector<float>> grid = std::make_unique<std::vector<float>>();
    float drawn = 0.0f;
};

// Each group moves its member out and back in every round, by its own distance.
const int kGroupMove[] = {0, 7000, 900000};

// One side's calls, `i` its running count, `side` 1 for the loading screen and 2 for the
// entering state. What each side set last is kept in its globals.
std::string ObjectCalls(const std::string& side)
{
    return "  local gui = GUISystem()\n"
           // The pointer: a sprite of this side's now and then, its animation set up anew.
           "  if i % 5 == 0 then gui:SetCursor('Objects.Cursor.' .. " + side + ") end\n"
           "  gui:CursorSetNumAnimatedFrames(2 + i % 3)\n"
           "  gui:CursorSetStartAnimationFrame(i % 2)\n"
           "  gui:CursorSetAnimationSpeed(1 + i % 2)\n"
           "  gui:CursorPlay()\n"
           "  if i % 3 == 0 then gui:CursorPause() end\n"
           "  if i % 7 == 0 then gui:CursorStop() gui:CursorPlay() end\n"
           // The mesh both bind by name, drawn by the loading frames.
           "  LastColumns = 2 + (i + " + side + ") % 5 LastRows = 2 + i % 4\n"
           "  Mesh:SetupMesh(LastColumns, LastRows)\n"
           "  Mesh:SetDisplacement(1, 1, " + side + ", i % 50, 0)\n"
           "  Mesh:SetTexture('Objects.Texture.' .. ((i + " + side + ") % 3 + 1))\n"
           "  LastMeshGreen = i % 256 Mesh:SetColor(" + side + " * 100, LastMeshGreen, 0, 255)\n"
           "  LastMeshX = " + side + " * 100000 + i Mesh:SetPosition(LastMeshX, " + side + ")\n"
           "  Mesh:Show()\n"
           // This side's group moves its member out and back; the other side's member is set
           // directly (its y tells who set it).
           "  Group:SetPosition(" + std::to_string(kGroupMove[std::stoi(side)]) + ", 0)\n"
           "  Group:SetPosition(0, 0)\n"
           "  LastMemberX = " + side + " * 100000 + i OtherMember:SetPosition(LastMemberX, " + side + ")\n"
           // This side's player drives a drawn sprite and ends each round rewound.
           "  Player:Play() Player:Update(0.01 * (i % 7)) Player:UpdateForce(0) Player:Stop()\n"
           // The loading screen's caption: the entering state moves its second character.
           "  if " + side + " == 2 then\n"
           "    LastCharacterX = 100000 + i Character:SetPosition(LastCharacterX, 2)\n"
           "  end\n"
           // Display choices, kept in the selected profile and saved.
           "  if i % 10 == 0 then\n"
           "    LastSystemCursor = i % 40 == 0 and 1 or 0 gui:EnableSystemCursor(LastSystemCursor)\n"
           "    LastWindowed = i % 20 == 0 and 1 or 0 LastStretch = i % 30 == 0 and 1 or 0\n"
           "    gui:SetScreenSettings(32, 800, 600, LastWindowed, LastStretch)\n"
           "  end\n";
}

// What both sides make before their rounds: the loading screen makes the drawn objects (filed
// under it, so every loading frame draws them), each side binds them by name.
std::string Bindings(const std::string& side, const std::string& other)
{
    return "Mesh = DistortionMesh() Mesh:SetName('Objects.Mesh') Mesh:SetupMesh(2, 2) Mesh:Show()\n"
           "Group = SpriteGroup() Group:SetName('Objects.Group." + side + "')\n"
           "Group:AddSprite('Objects.Member." + side + "')\n"
           "OtherMember = Sprite() OtherMember:SetName('Objects.Member." + other + "')\n"
           "Player = AnimationPlayer() Player:SetName('Objects.Player." + side + "')\n"
           "Player:SetSprite('Objects.Animated." + side + "') Player:SetAnimation('Objects.Slide')\n";
}

class SharedObjectsStressTest : public SharedCallsStressTest {
protected:
    void SetUp() override
    {
        SharedCallsStressTest::SetUp();
        EngineCore::ResourceFactory::Instance().RegisterResourceCreator(EngineCore::Resource::RT_DISTORTION_MESH,
                                                                        [] { return std::make_shared<DrawnMesh>(); });
    }

    void TearDown() override
    {
        EngineCore::ResourceFactory::Instance().UnregisterResourceCreator(EngineCore::Resource::RT_DISTORTION_MESH);
        SharedCallsStressTest::TearDown();
    }

    template <typename T>
    std::shared_ptr<T> Find(const std::string& name, int type)
    {
        std::shared_ptr<EngineCore::Resource> resource;
        EXPECT_TRUE(EngineCore::ResourceManager::Instance().GetResource(name, type, resource)) << name;
        return std::dynamic_pointer_cast<T>(resource);
    }

    std::shared_ptr<EngineCore::Sprite> FindSprite(const std::string& name)
    {
        return Find<EngineCore::Sprite>(name, EngineCore::Resource::RT_SPRITE);
    }
};

}  // namespace

TEST_F(SharedObjectsStressTest, BothSidesOfALoadReachTheSameObjects)
{
    const int frames = Load(
        LoadingScreen(
            // Kept, so that the load's clean-up of unused resources leaves them.
            "Calls = 0 Kept = {}\n"
            "for k = 1, 2 do\n"
            "  local c = Sprite() c:SetName('Objects.Cursor.' .. k) c:SetTexture('Objects.Texture.' .. k)\n"
            "  local m = Sprite() m:SetName('Objects.Member.' .. k) m:SetPosition(0, 3 - k) m:Show()\n"
            "  local a = Sprite() a:SetName('Objects.Animated.' .. k) a:SetPosition(50 * k, 60) a:Show()\n"
            "  Kept[#Kept + 1] = c Kept[#Kept + 1] = m Kept[#Kept + 1] = a\n"
            "end\n"
            "local slide = Animation() slide:SetName('Objects.Slide')\n"
            "slide:BeginKey(0) slide:AddTranslate(0, 0) slide:EndKey()\n"
            "slide:BeginKey(1) slide:AddTranslate(100, 40) slide:EndKey()\n" +
                Bindings("1", "2") +
                "Caption = Text() Caption:SetFont('Shared') Caption:SetPosition(10, 20)\n"
                "Caption:SetAsciiText('AB0') Caption:Show()\n"
                "PropertySystem():SetValue('Objects.Caption', Caption:GetName())\n",
            "  Caption:SetAsciiText('AB' .. (Frames % 10))\n"
            "  for k = 1, 10 do\n"
            "    Calls = Calls + 1 local i = Calls\n" +
                ObjectCalls("1") +
                "  end\n"
                "  PropertySystem():SetValue('Objects.ScreenCalls', Calls)"),
        Bindings("2", "1") +
            "Character = Sprite() Character:SetName(PropertySystem():GetValue('Objects.Caption') .. '.character.1')\n"
            "ScreenCallsBefore = PropertySystem():GetValue('Objects.ScreenCalls')\n"
            // At least 500 rounds, and on until the loading screen has made 100 calls meanwhile,
            // however long a busy machine holds its frames back (ctest's timeout ends a hang).
            "local i = 0\n"
            "while true do\n"
            "  i = i + 1\n" +
            ObjectCalls("2") +
            "  if i >= 500 and PropertySystem():GetValue('Objects.ScreenCalls') >= ScreenCallsBefore + 100 then break end\n"
            "end\n"
            "ScreenCallsAfter = PropertySystem():GetValue('Objects.ScreenCalls')\n"
            "Done = true\n");
    ASSERT_GT(frames, 1);
    lua_State* loaded = CurrentInterpreter();
    lua_State* screen = System();
    ASSERT_EQ(LuaGlobal(loaded, "Done"), "true");
    EXPECT_GE(NumberOf(loaded, "ScreenCallsAfter"), NumberOf(loaded, "ScreenCallsBefore") + 100)
        << "the loading screen made its calls while the entering state made its own";
    lua_State* sides[] = {nullptr, screen, loaded};

    // The pointer shows one of the sprites the two sides gave it, with a player of its own.
    const std::shared_ptr<EngineCore::Resource> pointer = cursor->GetSprite();
    ASSERT_NE(pointer, nullptr);
    const std::string shown = pointer->GetName();
    EXPECT_TRUE(shown == "Objects.Cursor.1" || shown == "Objects.Cursor.2") << shown;
    ASSERT_NE(cursor->GetPlayer(), nullptr);

    // The mesh: the grid of one side's last SetupMesh, at that side's last position.
    const auto mesh = Find<DrawnMesh>("Objects.Mesh", EngineCore::Resource::RT_DISTORTION_MESH);
    ASSERT_NE(mesh, nullptr);
    const float meshSide = mesh->GetPositionY();
    ASSERT_TRUE(meshSide == 1.0f || meshSide == 2.0f) << meshSide;
    EXPECT_EQ(mesh->GetPositionX(), static_cast<float>(NumberOf(sides[static_cast<int>(meshSide)], "LastMeshX")));
    bool gridOfASide = false;
    for (int side : {1, 2})
        gridOfASide = gridOfASide || (mesh->GetNumColumns() == NumberOf(sides[side], "LastColumns") &&
                                      mesh->GetNumRows() == NumberOf(sides[side], "LastRows"));
    EXPECT_TRUE(gridOfASide) << mesh->GetNumColumns() << " x " << mesh->GetNumRows();
    EXPECT_EQ(mesh->grid->size(), static_cast<size_t>(mesh->GetNumColumns() * mesh->GetNumRows() * 2));
    EXPECT_NE(mesh->GetTextureObject(), nullptr);

    // Group members: the other side's last direct position, moved by the member's group only
    // when that write fell between the group's move out and its move back.
    for (int side : {1, 2}) {
        SCOPED_TRACE("the member of the group of side " + std::to_string(side));
        const auto member = FindSprite("Objects.Member." + std::to_string(side));
        ASSERT_NE(member, nullptr);
        const int other = 3 - side;
        EXPECT_EQ(member->GetPositionY(), static_cast<float>(other)) << "only the other side set it directly";
        const float last = static_cast<float>(NumberOf(sides[other], "LastMemberX"));
        const float x = member->GetPositionX();
        EXPECT_TRUE(x == last || x == last - static_cast<float>(kGroupMove[side])) << x << " after " << last;
    }

    // Animated sprites: each player's last call rewound its sprite to where it was bound.
    for (int side : {1, 2}) {
        const auto animated = FindSprite("Objects.Animated." + std::to_string(side));
        ASSERT_NE(animated, nullptr);
        EXPECT_EQ(animated->GetPositionX(), 50.0f * static_cast<float>(side)) << side;
        EXPECT_EQ(animated->GetPositionY(), 60.0f) << side;
    }

    // The caption's second character: where the entering state put it last, or where the
    // loading screen's last layout put it (the same place for every layout of the run).
    const std::string caption = TextOf(screen, "Caption:GetName()");
    const auto character = FindSprite(caption + ".character.1");
    ASSERT_NE(character, nullptr);
    const float characterX = character->GetPositionX();
    const float characterY = character->GetPositionY();
    ASSERT_TRUE(RunSystem("Caption:SetAsciiText('AB1')"));
    if (characterY == 2.0f) {
        EXPECT_EQ(characterX, static_cast<float>(NumberOf(loaded, "LastCharacterX")));
    } else {
        EXPECT_EQ(characterX, character->GetPositionX());
        EXPECT_EQ(characterY, character->GetPositionY());
    }

    // Display choices: the engine, the profile and the saved file hold one side's last.
    std::shared_ptr<GameCore::Profile> selected;
    ASSERT_TRUE(GameCore::ProfileSystem::Instance().GetSelectedProfile(selected));
    const bool systemCursor = EngineCore::GUISystem::Instance().IsEnabledSystemCursor();
    EXPECT_EQ(selected->systemCursor, systemCursor);
    EXPECT_TRUE(systemCursor == (NumberOf(screen, "LastSystemCursor") == 1) ||
                systemCursor == (NumberOf(loaded, "LastSystemCursor") == 1));
    bool screenOfASide = false;
    for (int side : {1, 2})
        screenOfASide = screenOfASide || (selected->windowed == (NumberOf(sides[side], "LastWindowed") == 1) &&
                                          selected->stretch == (NumberOf(sides[side], "LastStretch") == 1));
    EXPECT_TRUE(screenOfASide) << selected->windowed << selected->stretch;
    const EngineCore::RenderSystem::ScreenSettings settings = EngineCore::RenderSystem::Instance().GetScreenSettings();
    EXPECT_EQ(settings.windowed, selected->windowed);
    EXPECT_EQ(settings.stretch, selected->stretch);
    std::ifstream file(GameCore::ProfileSystem::Instance().GetProfileFilePath(), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    GameCore::ProfilesFileContents contents;
    ASSERT_EQ(GameCore::DecodeProfilesFile(bytes.data(), bytes.size(), contents), GameCore::ProfilesFileStatus::Ok);
    bool sawSelected = false;
    for (const auto& record : contents.profiles) {
        if (record->id != selected->id)
            continue;
        sawSelected = true;
        EXPECT_EQ(record->systemCursor, selected->systemCursor);
        EXPECT_EQ(record->windowed, selected->windowed);
        EXPECT_EQ(record->stretch, selected->stretch);
    }
    EXPECT_TRUE(sawSelected);
}

namespace {

// Clones itself as the back-end's system does: the clone takes the stored system's sprite.
class ClonedParticles : public EngineCore::ParticleSystem {
public:
    std::shared_ptr<EngineCore::Resource> Clone() const override
    {
        ++clones;
        auto clone = std::make_shared<ClonedParticles>();
        clone->SetName(GetName());
        clone->SetSprite(CopySprite());
        return clone;
    }
    std::string SpriteName() const { return GetSprite() ? GetSprite()->GetName() : ""; }

    static inline std::atomic<int> clones{0};
};

class BuiltObjectsStressTest : public SharedObjectsStressTest {
protected:
    void SetUp() override
    {
        SharedObjectsStressTest::SetUp();
        EngineCore::ResourceFactory::Instance().RegisterResourceCreator(
            EngineCore::Resource::RT_PARTICLE_SYSTEM, [] { return std::make_shared<ClonedParticles>(); });
    }

    void TearDown() override
    {
        EngineCore::ResourceFactory::Instance().UnregisterResourceCreator(EngineCore::Resource::RT_PARTICLE_SYSTEM);
        SharedObjectsStressTest::TearDown();
    }
};

}  // namespace

// The entering state rebuilds an animation that the loading screen's player plays, clones
// the loading screen's particle system while that side gives it another sprite, and has a
// button follow a sprite that the loading screen moves.
TEST_F(BuiltObjectsStressTest, AnimationsParticleSystemsAndFollowedSpritesOfTheOtherSide)
{
    const int frames = Load(
        LoadingScreen(
            "Kept = {}\n"
            "for k = 1, 2 do\n"
            "  local s = Sprite() s:SetName('Built.Spark.' .. k) s:SetTexture('Objects.Texture.' .. k)\n"
            "  Kept[#Kept + 1] = s\n"
            "end\n"
            "Target = Sprite() Target:SetName('Built.Target') Target:SetTexture('Objects.Texture.1') Target:Show()\n"
            "Tweened = Sprite() Tweened:SetName('Built.Tweened') Tweened:SetPosition(300, 70) Tweened:Show()\n"
            "Tween = Animation() Tween:SetName('Built.Tween')\n"
            "Player = AnimationPlayer() Player:SetName('Built.Player') Player:SetSprite('Built.Tweened')\n"
            "Player:SetAnimation('Built.Tween') Player:SetAnimationType(1) Player:Play()\n"
            "Particles = ParticleSystem() Particles:Load('Built.Particles')\n"
            "Particles:SetSprite('Built.Spark.1') LastSpark = 1\n"
            "PropertySystem():SetValue('Built.Frames', 0)\n",
            "  for k = 1, 10 do\n"
            "    Player:SetAnimation('Built.Tween') Player:Update(0.05) Player:UpdateForce(0)\n"
            "    LastSpark = 1 + (Frames + k) % 2 Particles:SetSprite('Built.Spark.' .. LastSpark)\n"
            "    LastTargetX = Frames * 10 + k Target:SetPosition(LastTargetX, 40)\n"
            "    Particles:LinkToSprite('Built.Target')\n"
            "  end\n"
            "  PropertySystem():SetValue('Built.Frames', Frames)"),
        "Tween = Animation() Tween:SetName('Built.Tween')\n"
        "Button = ButtonControl()\n"
        "FramesBefore = PropertySystem():GetValue('Built.Frames')\n"
        // At least 300 rounds, and on until the loading screen has shown 10 frames meanwhile,
        // however long a busy machine holds them back (ctest's timeout ends a hang).
        "local i = 0\n"
        "while true do\n"
        "  i = i + 1\n"
        "  Tween:Clear()\n"
        "  for k = 0, i % 20 do Tween:BeginKey(k) Tween:AddTranslate(k, 0) Tween:EndKey() end\n"
        "  local clone = ParticleSystem() clone:Load('Built.Particles')\n"
        "  Button:SetCollisionSprite('Built.Target') Button:SetSize(i % 50, 5) Button:SetPosition(i, 1)\n"
        "  if i >= 300 and PropertySystem():GetValue('Built.Frames') >= FramesBefore + 10 then break end\n"
        "end\n"
        "Done = true\n");
    ASSERT_GT(frames, 1);
    lua_State* loaded = CurrentInterpreter();
    lua_State* screen = System();
    ASSERT_EQ(LuaGlobal(loaded, "Done"), "true");

    // The tweened sprite shows one sample of some version of the animation: moved along x
    // by at most the last key's time, never along y.
    const auto tweened = FindSprite("Built.Tweened");
    ASSERT_NE(tweened, nullptr);
    EXPECT_GE(tweened->GetPositionX(), 300.0f);
    EXPECT_LE(tweened->GetPositionX(), 319.0f);
    EXPECT_EQ(tweened->GetPositionY(), 70.0f);

    // The stored system keeps the loading screen's last sprite and follows its target.
    const auto particles = Find<ClonedParticles>("Built.Particles", EngineCore::Resource::RT_PARTICLE_SYSTEM);
    ASSERT_NE(particles, nullptr);
    EXPECT_EQ(particles->SpriteName(), "Built.Spark." + std::to_string(static_cast<int>(NumberOf(screen, "LastSpark"))));
    EXPECT_EQ(particles->GetPositionX(), static_cast<float>(NumberOf(screen, "LastTargetX")));
}

namespace {

// Makes particle systems that each wait, before they are made, for a second request of
// the name they are made for (the manager counts the requests waiting for the creations
// of the thread that asks, so a request of an earlier name, woken but not yet run, never
// counts). So every load of a name meets the other side's load of it, however the machine
// runs the two threads.
struct HeldCreations {
    std::atomic<int> made{0};
    std::atomic<int> making{0};
    // Two made at once: the manager let a request make a copy of its own instead of waiting.
    std::atomic<bool> overlapped{false};
    // Made without a second request in sight within the bound against a hang.
    std::atomic<int> unmet{0};

    std::shared_ptr<EngineCore::Resource> Make()
    {
        ++made;
        if (++making > 1)
            overlapped = true;
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (EngineCore::ResourceManager::Instance().CreationsAwaited() == 0 && !overlapped) {
            if (std::chrono::steady_clock::now() > limit) {
                ++unmet;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        --making;
        return std::make_shared<ClonedParticles>();
    }
};

}  // namespace

// The entering state loads each new particle-system name while the loading screen's first
// load of it is under way (whichever side asks first makes it, and holds it until the other
// waits for it): both sides then drive the one stored system, linking, moving, showing and
// hiding it and setting its emission.
TEST_F(BuiltObjectsStressTest, ParticleSystemsBothSidesLoadAtOnce)
{
    const auto held = std::make_shared<HeldCreations>();
    EngineCore::ResourceFactory::Instance().RegisterResourceCreator(EngineCore::Resource::RT_PARTICLE_SYSTEM,
                                                                    [held] { return held->Make(); });
    const int clonesBefore = ClonedParticles::clones;
    const int frames = Load(
        LoadingScreen("Target = Sprite() Target:SetName('Race.Target') Target:SetPosition(-5, -5) Target:Show()\n"
                      "PropertySystem():SetValue('Race.Frames', 0)\n",
                      // The entering state's script starts once the first loading frame is shown.
                      "  if Frames >= 2 and Frames <= 11 then\n"
                      "    LastName = 'Race.Particles.' .. Frames PropertySystem():SetValue('Race.Name', LastName)\n"
                      "    Racer = ParticleSystem() Racer:Load(LastName)\n"
                      "  end\n"
                      "  for k = 1, Racer and 10 or 0 do\n"
                      "    Racer:LinkToSprite('Race.Target') Racer:BreakLink()\n"
                      "    LastX = Frames * 10 + k Racer:MoveTo(LastX, 1) Racer:Show() Racer:SetEmission(k) Racer:Hide()\n"
                      "  end\n"
                      "  PropertySystem():SetValue('Race.Frames', Frames)"),
        "local ps = PropertySystem()\n"
        "Seen = '' Loads = 0\n"
        // On until the loading screen has shown its last name, however long a busy machine
        // holds its frames back (ctest's timeout ends a hang).
        "local i = 0\n"
        "while true do\n"
        "  i = i + 1\n"
        "  if ps:IsExist('Race.Name') and ps:GetValue('Race.Name') ~= Seen then\n"
        "    Seen = ps:GetValue('Race.Name') Mine = ParticleSystem() Mine:Load(Seen) Loads = Loads + 1\n"
        "  end\n"
        "  if Mine then\n"
        "    if i % 10 == 0 then Mine:LinkToSprite('Race.Target') Mine:BreakLink() end\n"
        "    LastX = 1000 + i Mine:MoveTo(LastX, 2) Mine:Show() Mine:SetEmission(i % 50) Mine:Hide()\n"
        "  end\n"
        "  if ps:GetValue('Race.Frames') >= 14 then break end\n"
        "end\n"
        "Done = true\n");
    ASSERT_GT(frames, 1);
    lua_State* loaded = CurrentInterpreter();
    lua_State* screen = System();
    ASSERT_EQ(LuaGlobal(loaded, "Done"), "true");
    ASSERT_EQ(TextOf(screen, "LastName"), "Race.Particles.11");
    EXPECT_EQ(held->unmet.load(), 0) << "a creation saw no second request for its name within a minute";
    EXPECT_FALSE(held->overlapped.load()) << "a second request made a system of its own while the first was being made";
    EXPECT_EQ(held->made.load(), 10) << "one system made for each name, whichever side asked first";
    // The loading screen could not go on to the next name before the entering state asked for
    // this one, so the entering state asked for each; a load that meets a creation under way
    // gets the stored system, never a clone of it.
    EXPECT_EQ(NumberOf(loaded, "Loads"), 10);
    EXPECT_EQ(ClonedParticles::clones - clonesBefore, 0);

    // The last system holds the last position either side gave it, hidden by both.
    const auto particles = Find<ClonedParticles>("Race.Particles.11", EngineCore::Resource::RT_PARTICLE_SYSTEM);
    ASSERT_NE(particles, nullptr);
    const float x = particles->GetPositionX();
    EXPECT_TRUE(x == static_cast<float>(NumberOf(screen, "LastX")) || x == static_cast<float>(NumberOf(loaded, "LastX")))
        << x;
    EXPECT_FALSE(particles->IsVisible());

    // Each side's object is the stored system itself.
    ASSERT_TRUE(RunSystem("Racer:MoveTo(-7, 1)"));
    EXPECT_EQ(particles->GetPositionX(), -7.0f) << "the loading screen's object";
    ASSERT_EQ(luaL_dostring(loaded, "Mine:MoveTo(-8, 2)"), 0);
    EXPECT_EQ(particles->GetPositionX(), -8.0f) << "the entering state's object";
}
