// A sound effect and a music track shared by name are driven from both sides of a load at
// once: the loading screen's script on the main thread and the entering state's on the
// loader thread play, pause, resume, stop, set the volume and ask whether they play.
#include <algorithm>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "backend/Base/HGEMusicTrack.h"
#include "backend/Base/HGESound.h"
#include "engine/Resources/Resource.h"
#include "engine/Resources/ResourceManager.h"
#include "tests/backend/gl/BackendWindow.h"
#include "tests/platform/AudioFixtures.h"

using EngineCore::Resource;
using EngineCore::ResourceManager;

namespace {

const int kRounds = 400;
const int kRate = 44100;

// A window whose sound is mixed only when a test renders it.
class AudioChannelWindow : public BackendTest::BackendWindow {
public:
    AudioChannelWindow() { BackendTest::Hge()->Test_SetAudioLoopback(true); }
    ~AudioChannelWindow() { BackendTest::Hge()->Test_SetAudioLoopback(false); }

    void AddFile(const std::string& name, const audiofixtures::Bytes& bytes)
    {
        std::ofstream out(data + "/" + name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    template <class T>
    std::shared_ptr<T> Get(const std::string& name, Resource::ResourceType type)
    {
        std::shared_ptr<Resource> resource;
        if (!ResourceManager::Instance().GetResource(name, type, resource))
            return nullptr;
        return std::dynamic_pointer_cast<T>(resource);
    }

    // The loudest sample of the next tenth of a second, after OpenAL's short glide.
    float Peak()
    {
        std::vector<float> stereo(static_cast<size_t>(kRate / 10) * 2);
        EXPECT_TRUE(BackendTest::Hge()->Test_RenderAudio(stereo.data(), kRate / 100));
        EXPECT_TRUE(BackendTest::Hge()->Test_RenderAudio(stereo.data(), kRate / 10));
        float peak = 0.0f;
        for (float s : stereo)
            peak = std::max(peak, s < 0.0f ? -s : s);
        return peak;
    }
};

// One side's turn over a shared sound or track: every channel call, the volume
// changing from turn to turn.
template <class Audio>
void Turn(Audio& audio, int round, int side)
{
    audio.Play(round % 3 == 0);
    audio.SetVolume(static_cast<float>((round + side) % 10) / 10.0f);
    if (audio.IsPlaying())
        audio.Pause();
    audio.Resume();
    if ((round + side) % 4 == 0)
        audio.Stop();
    audio.SetVolume(0.5f);
}

class AudioChannelThreadsTest : public testing::Test {
protected:
    void SetUp() override
    {
        window.AddFile("fx.wav", audiofixtures::Tone(SF_FORMAT_WAV | SF_FORMAT_PCM_16, 4.0));
        window.AddFile("tune.mod", audiofixtures::TrackerModule());
        window.Index();
        ASSERT_NO_FATAL_FAILURE(window.Open());
    }

    // Both sides take their turns on `audio` at once; then it still plays, sounds and
    // stops. With `oneChannel` (a track starts none while it plays) stopping it leaves
    // nothing sounding: no channel was started beside the remembered one and lost.
    template <class Audio>
    void BothSidesDrive(Audio& audio, bool oneChannel)
    {
        std::thread loader([&] {
            for (int round = 0; round < kRounds; ++round)
                Turn(audio, round, 1);
        });
        for (int round = 0; round < kRounds; ++round)
            Turn(audio, round, 0);
        loader.join();

        audio.Stop();
        EXPECT_FALSE(audio.IsPlaying());
        if (oneChannel) {
            EXPECT_EQ(0.0f, window.Peak());
        }
        // An effect's earlier plays sound on untracked.
        BackendTest::Hge()->Channel_StopAll();
        EXPECT_EQ(0.0f, window.Peak());
        audio.Play(false);
        EXPECT_TRUE(audio.IsPlaying());
        EXPECT_GT(window.Peak(), 0.0f);
        audio.Stop();
        EXPECT_FALSE(audio.IsPlaying());
    }

    AudioChannelWindow window;
};

TEST_F(AudioChannelThreadsTest, BothSidesDriveOneSound)
{
    const auto sound = window.Get<MobrixCore::HGESound>("fx.wav", Resource::RT_SOUND);
    ASSERT_NE(nullptr, sound);
    BothSidesDrive(*sound, false);
}

TEST_F(AudioChannelThreadsTest, BothSidesDriveOneMusicTrack)
{
    const auto track = window.Get<MobrixCore::HGEMusicTrack>("tune.mod", Resource::RT_MUSIC_TRACK);
    ASSERT_NE(nullptr, track);
    BothSidesDrive(*track, true);
}

}  // namespace
