#pragma once
// A sprite whose picture is an Ogg/Theora video playing into a texture, drawn through a
// helper quad. Invariants: frames advance only inside Update, at most one per call, while
// the sprite is visible and playing and a video is loaded; they follow the clip's own clock
// (the game time Update is given), so the clip plays at its frame rate whenever the game
// updates at least that often, looping included; with no video loaded Update
// and Render do nothing. Full-screen mode asked for before a video is loaded is applied
// when the next video opens. Colour, blend mode, flips, hot spot and texture rectangle are
// stored by the base but not applied to the video.

#include <memory>
#include <string>

#include "engine/Renderer/RenderSystem.h"
#include "engine/Renderer/Sprite.h"

namespace MobrixCore {

class HGEResourceFactory;
class VideoPlayer;
class hgeSprite;

class HGESpriteVideo : public EngineCore::Sprite {
public:
    HGESpriteVideo();
    ~HGESpriteVideo() override;

    bool IsValid() const override { return _helper != nullptr; }
    hgeSprite* GetData() const { return _helper; }

    void Update(float dt) override;
    void Render() override;

    // Raises "Video not open." when the file cannot be played; the sprite then has no video.
    // The file opens with no guard held; the new video replaces the old one under
    // RenderSystem::SpriteAccess, which the caller must not hold.
    void SetVideoFile(const char* path) override;
    void VideoPause() override { _paused = true; }
    void VideoPlay() override { _paused = false; }
    // Starts the video again from its first frame; the clock runs on, so that frame is due
    // when the next one would have been.
    void VideoReset() override;
    bool IsVideoPause() const override { return _paused; }
    void SetVideoLoop(bool loop) override { _loop = loop; }
    bool IsVideoLoop() const override { return _loop; }
    // On: fits the video into the screen settings' game area, centred, unrotated; with
    // stretch set and windowed clear each axis fills the area. Off leaves the geometry.
    void SetVideoFullScreenMode(bool fullScreen) override;
    bool GetVideoFullScreenMode() const override { return _fullScreen; }

    const std::string& GetVideoFileName() const { return _videoFileName; }

protected:
    friend class HGEResourceFactory;
    static std::shared_ptr<EngineCore::Resource> Create();

    void Init() override;
    void Release() override;
    // Steps one frame; at the end of the data a looping video steps its first frame, and
    // one that does not loop hides the sprite.
    void VideoUpdate();

private:
    bool HasVideo() const;
    void FitToScreen(const EngineCore::RenderSystem::ScreenSettings& settings);
    // From the destructor a missing name is logged, not raised: nothing may throw there.
    void FreeHelper(bool inDestructor);

    VideoPlayer* _player = nullptr;
    std::string _videoFileName;
    bool _paused = true;
    bool _loop = false;
    bool _fullScreen = false;
    float _framePeriod = 0.0f;
    // Game time since the frame shown last was due; the next is due once it passes a
    // period.
    float _elapsed = 0.0f;
    hgeSprite* _helper = nullptr;
};

}  // namespace MobrixCore
