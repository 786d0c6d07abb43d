// Video frames as they reach the screen: each pixel format and odd pictures drawn by the
// render system's frame, read back and compared with a plain libtheora decode, and clips of
// a real encoder compared with that encoder's own decode.
#include "backend/Base/HGESpriteVideo.h"
#include "tests/backend/gl/BackendWindow.h"
#include "tests/support/TheoraClip.h"
#include "tests/support/VideoFixtures.h"

using namespace BackendTest;
using EngineCore::RenderSystem;
using EngineCore::Resource;
using EngineCore::ResourceManager;
using EngineCore::Sprite;
using TestSupport::ClipFormat;

namespace {

// Faster than the test's frames, so that every frame of the window steps one video frame.
const uint32_t kFramesPerSecond = 120;

struct PictureCase {
    const char* name;
    th_pixel_fmt format;
    int width, height, x, y;
    float left, top;  // where the sprite is drawn
};

ClipFormat FormatOf(const PictureCase& c)
{
    ClipFormat f;
    f.pixelFormat = c.format;
    f.pictureWidth = c.width;
    f.pictureHeight = c.height;
    f.pictureX = c.x;
    f.pictureY = c.y;
    f.fpsNumerator = kFramesPerSecond;
    return f;
}

std::shared_ptr<Sprite> MakeVideo(const std::string& name)
{
    std::shared_ptr<Resource> resource;
    EXPECT_TRUE(ResourceManager::Instance().GetResource(name, Resource::RT_VIDEO_SPRITE, resource));
    return std::dynamic_pointer_cast<Sprite>(resource);
}

}  // namespace

TEST(VideoPicture, FramesOfEveryFormatReachTheScreenExactly)
{
    const PictureCase cases[] = {
        {"4:2:0", TH_PF_420, 32, 16, 0, 0, 0, 0},
        {"4:2:2", TH_PF_422, 16, 32, 0, 0, 5, 7},
        {"4:4:4", TH_PF_444, 16, 16, 0, 0, 40, 20},
        {"4:2:0 odd picture", TH_PF_420, 13, 11, 3, 5, 1, 2},
        {"4:2:2 odd picture", TH_PF_422, 17, 9, 1, 2, 30, 31},
        {"4:4:4 odd picture", TH_PF_444, 7, 19, 5, 3, 50, 0},
    };
    BackendWindow window;
    std::vector<std::vector<TestSupport::DecodedPicture>> references;
    for (size_t i = 0; i < std::size(cases); ++i) {
        const TestSupport::ClipBytes clip = TestSupport::EncodeTheoraClip(FormatOf(cases[i]), 2,
                                                                          TestSupport::PatternFrames());
        ASSERT_FALSE(clip.empty());
        references.emplace_back();
        ASSERT_TRUE(TestSupport::DecodeWithLibtheora(clip, references.back()));
        ASSERT_EQ(references.back().size(), 2u);
        std::ofstream(window.data + "/clip" + std::to_string(i) + ".ogv", std::ios::binary)
            .write(reinterpret_cast<const char*>(clip.data()), static_cast<std::streamsize>(clip.size()));
    }
    window.Open();

    // Case i is set up by the update of frame 2i + 1 and drawn by that frame (its first
    // video frame) and the next (its second); the updates of frames 2i + 2 and 2i + 3 read
    // them back.
    std::vector<std::shared_ptr<Sprite>> videos;
    window.onRender = [&] { RenderSystem::Instance().Update(1.0f / 60.0f); };
    window.onUpdate = [&](int frame) {
        const int index = (frame - 1) / 2;
        if (frame >= 2) {
            const int caseIndex = (frame - 2) / 2;
            const int videoFrame = (frame - 2) % 2;
            const PictureCase& c = cases[caseIndex];
            SCOPED_TRACE(std::string(c.name) + " frame " + std::to_string(videoFrame));
            const std::vector<uint32_t> screen = window.ReadScreen();
            const auto& picture = references[static_cast<size_t>(caseIndex)][static_cast<size_t>(videoFrame)];
            int wrong = 0;
            for (int y = 0; y < BackendWindow::kHeight; ++y) {
                for (int x = 0; x < BackendWindow::kWidth; ++x) {
                    const int px = x - static_cast<int>(c.left), py = y - static_cast<int>(c.top);
                    const bool inside = px >= 0 && py >= 0 && px < c.width && py < c.height;
                    const uint32_t want =
                        inside ? Rgb(TestSupport::ExpectedPixel(picture.samples[static_cast<size_t>(py * c.width + px)]))
                               : 0u;
                    const uint32_t got = Rgb(screen[static_cast<size_t>(y * BackendWindow::kWidth + x)]);
                    // One level off where the exact value lies within a hair of a half.
                    if (ColourDistance(got, want) > 1 && wrong++ < 3)
                        ADD_FAILURE() << "at (" << x << ", " << y << ") got " << std::hex << got << " want " << want;
                }
            }
            EXPECT_EQ(wrong, 0);
        }
        if (frame % 2 == 1 && index < static_cast<int>(std::size(cases))) {
            if (!videos.empty())
                videos.back()->SetVisible(false);
            videos.push_back(MakeVideo("video" + std::to_string(index)));
            Sprite& video = *videos.back();
            video.SetVideoFile((window.data + "/clip" + std::to_string(index) + ".ogv").c_str());
            video.SetPosition(cases[index].left, cases[index].top);
            video.SetVisible(true);
            video.VideoPlay();
        }
    };
    window.RunFrames(static_cast<int>(std::size(cases)) * 2 + 1);
}

// The bars clips ffmpeg's libtheora encoder made, drawn at the top left of the screen, one
// after the other: every
// pixel within 3 levels of ffmpeg's decode of the frame, black bars 0 and white bars 255.
TEST(VideoPicture, BarsOfARealEncoderAreDrawnInTheirColours)
{
    const char* const formats[] = {"420", "422", "444"};
    BackendWindow window;
    window.Open();
    std::vector<std::shared_ptr<Sprite>> videos;
    window.onRender = [&] { RenderSystem::Instance().Update(1.0f / 60.0f); };
    window.onUpdate = [&](int frame) {
        // Case i is set up by frame 4i + 1; its frame is due at the third update (25 frames a
        // second, updates of 1/60 s), and the update of frame 4i + 4 reads it back. The clip
        // loops so that its one frame stays.
        const int reading = frame / 4 - 1;
        if (frame % 4 == 0 && reading < static_cast<int>(std::size(formats))) {
            const std::string name = std::string("bars-") + formats[reading];
            SCOPED_TRACE(name);
            const std::vector<uint32_t> reference = TestSupport::ReadReferencePicture(name + ".rgb");
            ASSERT_EQ(reference.size(), 64u * 32u);
            const std::vector<uint32_t> screen = window.ReadScreen();
            int wrong = 0;
            for (int y = 0; y < 32; ++y) {
                for (int x = 0; x < 64; ++x) {
                    const uint32_t got = Rgb(screen[static_cast<size_t>(y * BackendWindow::kWidth + x)]);
                    const uint32_t want = Rgb(reference[static_cast<size_t>(y * 64 + x)]);
                    if (ColourDistance(got, want) > 3 && wrong++ < 3)
                        ADD_FAILURE() << "at (" << x << ", " << y << ") got " << std::hex << got << " want " << want;
                }
            }
            EXPECT_EQ(wrong, 0);
            EXPECT_EQ(Rgb(screen[8 * BackendWindow::kWidth + 4]), 0x000000u);
            EXPECT_EQ(Rgb(screen[8 * BackendWindow::kWidth + 12]), 0xFFFFFFu);
            videos.back()->SetVisible(false);
        }
        const int setting = frame / 4;
        if (frame % 4 == 1 && setting < static_cast<int>(std::size(formats))) {
            const std::string name = std::string("bars-") + formats[setting];
            videos.push_back(MakeVideo(name));
            Sprite& video = *videos.back();
            video.SetVideoFile(TestSupport::VideoFixturePath(name + ".ogv").c_str());
            video.SetVideoLoop(true);
            video.SetVisible(true);
            video.VideoPlay();
        }
    };
    window.RunFrames(static_cast<int>(std::size(formats)) * 4 + 1);
}

// Full-screen fit of a 16 x 16 video on the 64 x 48 game area: scale 3, centred across;
// at its end a video that does not loop leaves the screen.
TEST(VideoPicture, FullScreenFitFillsTheAreaAndTheEndHides)
{
    BackendWindow window;
    ClipFormat f;
    f.fpsNumerator = kFramesPerSecond;
    const TestSupport::YCbCr colour = {81, 90, 240};
    const TestSupport::ClipBytes clip = TestSupport::EncodeTheoraClip(f, 2, TestSupport::SolidFrames({colour}));
    std::ofstream(window.data + "/solid.ogv", std::ios::binary)
        .write(reinterpret_cast<const char*>(clip.data()), static_cast<std::streamsize>(clip.size()));
    window.Open();
    const uint32_t want = Rgb(TestSupport::ExpectedPixel(colour));

    std::shared_ptr<Sprite> video;
    std::vector<std::vector<uint32_t>> screens;
    window.onRender = [&] { RenderSystem::Instance().Update(1.0f / 60.0f); };
    window.onUpdate = [&](int frame) {
        if (frame == 1) {
            video = MakeVideo("full");
            video->SetVideoFullScreenMode(true);  // before the video: applied when it opens
            video->SetVideoFile((window.data + "/solid.ogv").c_str());
            video->SetVisible(true);
            video->VideoPlay();
        } else {
            screens.push_back(window.ReadScreen());
        }
    };
    window.RunFrames(5);
    ASSERT_EQ(screens.size(), 4u);
    EXPECT_EQ(video->GetHorizontalScale(), 3.0f);
    EXPECT_EQ(video->GetPositionX(), 8.0f);
    for (int shot = 0; shot < 2; ++shot) {
        SCOPED_TRACE(shot);
        const auto& screen = screens[static_cast<size_t>(shot)];
        // Probes a texel away from the quad's edges, where filtering stays inside.
        struct Probe {
            int x, y;
            uint32_t rgb;
        };
        const Probe probes[] = {{9, 1, want}, {54, 46, want}, {32, 24, want}, {6, 24, 0}, {58, 24, 0}};
        for (const Probe& p : probes)
            EXPECT_LE(ColourDistance(Rgb(screen[static_cast<size_t>(p.y * BackendWindow::kWidth + p.x)]), p.rgb), 1)
                << "(" << p.x << ", " << p.y << ")";
    }
    // The third frame finds the data's end: hidden, the screen stays clear.
    EXPECT_FALSE(video->IsVisible());
    EXPECT_EQ(Rgb(screens[2][24 * BackendWindow::kWidth + 32]), 0u);
}
