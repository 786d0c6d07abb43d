#include "backend/Base/HGESpriteVideo.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "backend/Base/HGESystemObject.h"
#include "backend/Base/ResourceLog.h"
#include "backend/Helpers/hgeSprite.h"
#include "backend/Video/VideoPlayer.h"
#include "engine/Renderer/RenderSystem.h"
#include "engine/System/EngineError.h"
#include "engine/System/SystemLogger.h"

namespace MobrixCore {

namespace {

const char* const kSource = "Base\\HGESpriteVideo.cpp";

// How many frame periods a video may fall behind its own clock.
const float kMostFramesBehind = 3.0f;

// The loading frame draws the helper quad with the player's texture while a script of
// either side of a load may replace them: every swap of the helper or the player holds
// this, and what was swapped out is freed after it ends. (Frames advance in Update, on
// the main thread between loads only.)
using SpriteAccess = EngineCore::RenderSystem::SpriteAccess;

// The member takes what `other` held and `other` what the member held.
template <typename T>
void SwapOwned(T*& member, std::unique_ptr<T>& other)
{
    T* const held = member;
    member = other.release();
    other.reset(held);
}

// The frame rate of a file refused for it, as its header stores it.
struct RefusedRate {
    uint32_t numerator = 0, denominator = 0;
};

// The script sees only "Video not open.": the log says which file and why. Videos are read
// from disk (the working folder, then the program's), never through the data folders, so a
// missing file's line names the working folder. The path goes into the line as data.
void LogNotOpened(const std::string& path, VideoPlayer::OpenFailure failure, const RefusedRate& rate)
{
    std::string line = "Video file (" + path + ") could not be opened: ";
    switch (failure) {
    case VideoPlayer::OpenFailure::NoFile: {
        std::error_code error;
        const std::filesystem::path working = std::filesystem::current_path(error);
        line += "there is no such file in the working folder (" + (error ? std::string("?") : working.string()) +
                ") or the program's folder. Videos are read from disk, not from the data folders or packs.";
        break;
    }
    case VideoPlayer::OpenFailure::NotAVideo:
        line += "it is not an Ogg/Theora video that can be played.";
        break;
    case VideoPlayer::OpenFailure::FrameRate:
        line += "its header is damaged: a frame rate of " + std::to_string(rate.numerator) + "/" +
                std::to_string(rate.denominator) + " frames a second, outside 0.1 to 1000.";
        break;
    case VideoPlayer::OpenFailure::NoTexture:
        line += "no texture of its picture's size could be made.";
        break;
    default:
        line += "the graphics system is not running.";
        break;
    }
    EngineCore::SystemLogger::Instance().Log(line.c_str());
}

}  // namespace

HGESpriteVideo::HGESpriteVideo() = default;

HGESpriteVideo::~HGESpriteVideo()
{
    FreeHelper(true);
    delete _helper;
    _helper = nullptr;
    delete _player;
    _player = nullptr;
}

std::shared_ptr<EngineCore::Resource> HGESpriteVideo::Create()
{
    return std::shared_ptr<EngineCore::Resource>(new HGESpriteVideo);
}

void HGESpriteVideo::Init()
{
    Release();
    HGESystemObject::Instance()->System_Log("Sprite_Create (%s)...ok", RequireName(*this, kSource, 38));
    std::unique_ptr<hgeSprite> helper(new hgeSprite(0, 0.0f, 0.0f, 0.0f, 0.0f));
    std::unique_ptr<VideoPlayer> player(new VideoPlayer);
    {
        const SpriteAccess access;
        SwapOwned(_helper, helper);
        SwapOwned(_player, player);
    }
}

void HGESpriteVideo::Release()
{
    FreeHelper(false);
}

void HGESpriteVideo::FreeHelper(bool inDestructor)
{
    std::unique_ptr<hgeSprite> helper;
    std::unique_ptr<VideoPlayer> player;
    {
        const SpriteAccess access;
        if (!_helper)
            return;
        EngineCore::Sprite::Release();
        SwapOwned(_helper, helper);
        SwapOwned(_player, player);
    }
    helper.reset();
    player.reset();
    LogResource("Sprite_Free (%s)...ok", NameForFreeLog(*this, kSource, 64, inDestructor));
}

bool HGESpriteVideo::HasVideo() const
{
    return _player && _player->GetTexture() != 0;
}

void HGESpriteVideo::SetVideoFile(const char* path)
{
    const std::string fileName = path ? path : "";
    {
        const SpriteAccess access;
        if (!_player)
            return;
    }
    // The file is read and its headers decoded with no guard held: meanwhile the loading
    // frame keeps drawing the video shown so far.
    std::unique_ptr<VideoPlayer> player(new VideoPlayer);
    const bool opened = player->Open(fileName.c_str());
    const VideoPlayer::OpenFailure failure = player->GetOpenFailure();
    RefusedRate rate;
    player->GetRefusedFrameRate(&rate.numerator, &rate.denominator);
    const EngineCore::RenderSystem::ScreenSettings settings =
        EngineCore::RenderSystem::Instance().GetScreenSettings();
    {
        const SpriteAccess access;
        // Released meanwhile: the sprite stays without a player.
        if (!_player)
            return;
        SwapOwned(_player, player);
        _videoFileName = fileName;
        // On failure the player swapped in is closed; the quad keeps no texture handle.
        _helper->SetTexture(_player->GetTexture());
        _helper->SetTextureRect(0.0f, 0.0f, _player->GetWidth(), _player->GetHeight(), true);
        _framePeriod = _player->GetFramePeriod();
        if (opened) {
            _elapsed = 0.0f;
            if (_fullScreen)
                FitToScreen(settings);
        }
    }
    // The video replaced goes, its texture with it, after the guard.
    player.reset();
    if (!opened) {
        LogNotOpened(fileName, failure, rate);
        EngineCore::ThrowEngineError(kSource, 86, "Video not open.");
    }
}

void HGESpriteVideo::VideoReset()
{
    if (!_player)
        return;
    _player->Reset();
}

void HGESpriteVideo::Update(float dt)
{
    if (!IsVisible() || _paused || !HasVideo())
        return;
    _elapsed += dt;
    if (_elapsed <= _framePeriod)
        return;
    // The frame due is shown now and its lateness stays on the clock, so the next one is due
    // a period after this one was: the clip keeps its own rate whatever the game's frame
    // time. A game slower than the clip cannot show more than one frame a call; the lateness
    // it piles up is held to a few frames so that the clip never races to catch up.
    _elapsed -= _framePeriod;
    if (_elapsed > kMostFramesBehind * _framePeriod)
        _elapsed = kMostFramesBehind * _framePeriod;
    VideoUpdate();
}

void HGESpriteVideo::VideoUpdate()
{
    if (!_player)
        return;
    if (_player->Step())
        return;
    // The end of the data: a looping clip shows its first frame in this same step, so a
    // loop costs no frame period.
    if (_loop && _player->Reset() && _player->Step())
        return;
    if (!_loop)
        SetVisible(false);
}

void HGESpriteVideo::SetVideoFullScreenMode(bool fullScreen)
{
    if (!_player)
        return;
    _fullScreen = fullScreen;
    // Without a video there is no size to fit; SetVideoFile fits the next one.
    if (fullScreen && HasVideo())
        FitToScreen(EngineCore::RenderSystem::Instance().GetScreenSettings());
}

void HGESpriteVideo::FitToScreen(const EngineCore::RenderSystem::ScreenSettings& settings)
{
    const float screenWidth = static_cast<float>(settings.width);
    const float screenHeight = static_cast<float>(settings.height);
    const float textureWidth = _player->GetWidth();
    const float textureHeight = _player->GetHeight();
    const float widthRatio = screenWidth / textureWidth;
    const float heightRatio = screenHeight / textureHeight;
    const float smaller = widthRatio < heightRatio ? widthRatio : heightRatio;
    float horizontalScale = smaller;
    float verticalScale = smaller;
    // Stretched to the whole area. The monitor size cancels out of the fill factors, so
    // they are taken directly (a monitor size of 0 gives no NaN).
    if (settings.stretch && !settings.windowed) {
        horizontalScale = widthRatio;
        verticalScale = heightRatio;
    }
    SetHorizontalScale(horizontalScale);
    SetVerticalScale(verticalScale);
    if (heightRatio < widthRatio)
        SetPosition((screenWidth - textureWidth * horizontalScale) * 0.5f, 0.0f);
    else
        SetPosition(0.0f, (screenHeight - textureHeight * verticalScale) * 0.5f);
    SetRotation(0.0f);
}

void HGESpriteVideo::Render()
{
    if (!_helper)
        EngineCore::ThrowEngineError(kSource, 175, "Resource is not valid.");
    if (!IsVisible() || !HasVideo())
        return;
    const float x = GetPositionX();
    const float y = GetPositionY();
    const float rotation = GetRotation();
    const float verticalScale = GetVerticalScale();
    const float horizontalScale = GetHorizontalScale();
    if (horizontalScale == 1.0f && verticalScale == 1.0f && rotation == 0.0f)
        _helper->Render(x, y);
    else
        _helper->RenderEx(x, y, rotation, horizontalScale, verticalScale);
}

}  // namespace MobrixCore
