// Sounds, streams and tracks over the platform's audio, heard on the loopback device: each
// check renders the mix and measures it.
#include <cmath>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "backend/Base/HGEMusicTrack.h"
#include "backend/Base/HGESound.h"
#include "backend/Base/HGESoundStream.h"
#include "engine/Audio/SoundStream.h"
#include "engine/Audio/Track.h"
#include "tests/backend/gl/BackendWindow.h"
#include "tests/platform/AudioFixtures.h"
#include "tests/support/FailureText.h"
#include "tests/support/OggFlacFile.h"
#include "tests/support/ToneAmplitude.h"

using namespace BackendTest;
using EngineCore::Resource;
using EngineCore::ResourceManager;

namespace {

// Sample rate of the tone fixtures and of the loopback render; Render turns seconds into frames
// with it, so 0.03 s is 1323 frames.
const int kRate = 44100;

using TestSupport::EndsWith;
using TestSupport::ErrorOf;

// A window whose sound is mixed only when a test renders it.
class AudioWindow : public BackendWindow {
public:
    AudioWindow()
    {
        // With loopback on, sound is mixed only when Test_RenderAudio is called.
        Hge()->Test_SetAudioLoopback(true);
        // Both remembered stream volumes start at full, plain streams (false) and music streams
        // (true), so each test measures from the same level.
        MobrixCore::HGESoundStream::SetGlobalVolume(1.0f, false);
        MobrixCore::HGESoundStream::SetGlobalVolume(1.0f, true);
    }
    // Turns loopback off again when the window goes.
    ~AudioWindow() { Hge()->Test_SetAudioLoopback(false); }

    // Writes into the window's data folder; the tests call Index afterwards, before Open, so the
    // new files can be found.
    void AddFile(const std::string& name, const audiofixtures::Bytes& bytes)
    {
        std::ofstream out(data + "/" + name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    // The usual set: tones at 440 Hz (WAV effect, Ogg streams) and a tracker module.
    void OpenWithSounds()
    {
        AddFile("fx.wav", audiofixtures::Tone(SF_FORMAT_WAV | SF_FORMAT_PCM_16, 4.0));
        AddFile("a.ogg", audiofixtures::Tone(SF_FORMAT_OGG | SF_FORMAT_VORBIS, 4.0, 1, kRate, 440.0));
        AddFile("b.ogg", audiofixtures::Tone(SF_FORMAT_OGG | SF_FORMAT_VORBIS, 4.0, 1, kRate, 660.0));
        AddFile("tune.mod", audiofixtures::TrackerModule());
        // 300 copies of one byte, recognised as no audio format; empty.ogg below has no bytes at
        // all.
        AddFile("noise.wav", audiofixtures::Bytes(300, 0x5A));
        AddFile("empty.ogg", audiofixtures::Bytes());
        Index();
        Open();
    }

    // Null when the manager cannot get the resource or it is not a T.
    template <class T>
    std::shared_ptr<T> Get(const std::string& name, Resource::ResourceType type)
    {
        std::shared_ptr<Resource> resource;
        if (!ResourceManager::Instance().GetResource(name, type, resource))
            return nullptr;
        return std::dynamic_pointer_cast<T>(resource);
    }

    // Root-mean-square of the left channel over the next `seconds`, after the few
    // milliseconds in which OpenAL glides to a changed gain.
    double Level(double seconds)
    {
        // Drops the first 30 ms so a gain change in progress does not lower the measured level.
        Settle();
        std::vector<float> left;
        Render(seconds, left);
        double sum = 0.0;
        for (float s : left)
            sum += static_cast<double>(s) * s;
        // An empty block gives 0 rather than dividing by zero.
        return left.empty() ? 0.0 : std::sqrt(sum / static_cast<double>(left.size()));
    }

    void Settle()
    {
        std::vector<float> skipped;
        Render(0.03, skipped);
    }

    void Render(double seconds, std::vector<float>& left)
    {
        // Truncates, so a fraction of a frame is not rendered.
        const int frames = static_cast<int>(seconds * kRate);
        std::vector<float> stereo(static_cast<size_t>(frames) * 2);
        // Fills interleaved stereo; the left channel is every even sample.
        EXPECT_TRUE(Hge()->Test_RenderAudio(stereo.data(), frames));
        left.resize(static_cast<size_t>(frames));
        for (int i = 0; i < frames; ++i)
            left[static_cast<size_t>(i)] = stereo[static_cast<size_t>(i) * 2];
    }
};

}  // namespace

TEST(AudioResources, LoadersReportMissingAndUndecodableFilesWithTheSystemText)
{
    AudioWindow window;
    window.OpenWithSounds();
    const struct {
        const char* name;
        Resource::ResourceType type;
        const char* error;  // empty: loads
    } rows[] = {
        {"fx.wav", Resource::RT_SOUND, ""},
        {"a.ogg", Resource::RT_SOUND_STREAM, ""},
        {"tune.mod", Resource::RT_MUSIC_TRACK, ""},
        {"a.ogg", Resource::RT_MUSIC_TRACK, "<no error>"},
        {"missing.wav", Resource::RT_SOUND, "Resource (missing.wav) loading error."},
        {"missing.ogg", Resource::RT_SOUND_STREAM, "Resource (missing.ogg) loading error."},
        {"missing.mod", Resource::RT_MUSIC_TRACK, "Resource (missing.mod) loading error."},
        {"noise.wav", Resource::RT_SOUND, "Resource (noise.wav) initialize error."},
        {"noise.wav", Resource::RT_SOUND_STREAM, "Resource (noise.wav) initialize error."},
        {"noise.wav", Resource::RT_MUSIC_TRACK, "Resource (noise.wav) initialize error."},
        {"empty.ogg", Resource::RT_SOUND_STREAM, "Resource (empty.ogg) initialize error."},
        {"", Resource::RT_SOUND, "Resource must have name."},
        {"", Resource::RT_SOUND_STREAM, "Resource must have name."},
        {"", Resource::RT_MUSIC_TRACK, "Resource must have name."},
    };
    for (const auto& row : rows) {
        // Cleared per row so each GetResource loads anew instead of returning a cached resource.
        ResourceManager::Instance().Clear();
        std::shared_ptr<Resource> resource;
        const std::string error =
            ErrorOf([&] { ResourceManager::Instance().GetResource(row.name, row.type, resource); });
        // Rows with an empty error and the "<no error>" row both expect a load that succeeds.
        if (!*row.error || std::string(row.error) == "<no error>") {
            EXPECT_EQ(error, "<no error>") << row.name << " " << row.type;
            ASSERT_TRUE(resource);
            EXPECT_TRUE(resource->IsValid());
            EXPECT_EQ(resource->GetType(), row.type);
        } else {
            EXPECT_TRUE(EndsWith(error, row.error)) << row.name << " " << row.type << ": " << error;
            // Each class names its own source file, extension included.
            const std::string source = row.type == Resource::RT_SOUND          ? "Base\\HGESound.cpp"
                                       : row.type == Resource::RT_SOUND_STREAM ? "Base\\HGESoundStream.cpp"
                                                                               : "Base\\HGEMusicTrack.cpp";
            // rfind at position 0 returns 0 only when the error starts with that text.
            EXPECT_EQ(error.rfind("File: \"" + source + "\"\nLine: ", 0), 0u)
                << row.name << " " << row.type << ": " << error;
        }
    }
    ResourceManager::Instance().Clear();
    // Read after Clear, so the log holds both the load and the free lines.
    const std::string log = window.ReadLog();
    for (const char* line : {"Effect_Load (fx.wav)...ok", "Stream_Load (a.ogg)...ok", "Music_Load (tune.mod)...ok",
                             "Effect_Free (fx.wav)...ok", "Stream_Free (a.ogg)...ok", "Music_Free (tune.mod)...ok"})
        EXPECT_NE(log.find(line), std::string::npos) << line;
}

// A refused sound logs one line that names the file, the decoding library's reason and the
// formats its class is read in, before the error; each class in its own words.
TEST(AudioResources, ARefusedSoundLogsWhyBeforeItsError)
{
    AudioWindow window;
    // The 20-byte prefix cut from this WAV gives a header cut short.
    const audiofixtures::Bytes wav = audiofixtures::Wav(0.2);
    const struct {
        const char* name;
        audiofixtures::Bytes bytes;
        const char* why;
    } files[] = {
        {"snd_oggflac.oga", TestSupport::OggFlacTone(0.2),
         "FLAC in an Ogg container is not read (libsndfile says \"Error : unknown error in flac decoder.\")"},
        {"noise.wav", audiofixtures::Bytes(300, 0x5A), "libsndfile says \"Format not recognised.\""},
        {"empty.ogg", audiofixtures::Bytes(), "the file is empty"},
        {"cut.wav", audiofixtures::Bytes(wav.begin(), wav.begin() + 20),
         "libsndfile says \"Error in WAV/W64/RF64 file. Malformed 'fmt ' chunk.\""},
        {"surround.wav", audiofixtures::Tone(SF_FORMAT_WAV | SF_FORMAT_PCM_16, 0.1, 6), "6 channels"},
    };
    for (const auto& file : files)
        window.AddFile(file.name, file.bytes);
    window.Index();
    window.Open();

    const std::string sounds = "; accepted: WAV, AIFF, FLAC, Ogg Vorbis, Ogg Opus or MP3, mono or stereo";
    const std::string music =
        "; accepted: a tracker module (MOD, XM, IT, S3M and the others libopenmpt reads), or WAV, AIFF, FLAC, Ogg "
        "Vorbis, Ogg Opus or MP3, mono or stereo";
    const struct {
        Resource::ResourceType type;
        const char* kind;
        std::string refused;  // the line's words between the name and the reason
        std::string accepted;
    } classes[] = {
        {Resource::RT_SOUND, "Effect", "sound refused, ", sounds},
        {Resource::RT_SOUND_STREAM, "Stream", "sound refused, ", sounds},
        {Resource::RT_MUSIC_TRACK, "Music", "music refused, ", music},
    };
    for (const auto& kind : classes) {
        for (const auto& file : files) {
            SCOPED_TRACE(std::string(kind.kind) + " " + file.name);
            ResourceManager::Instance().Clear();
            // Log length before the load, so only the lines this load writes are compared.
            const size_t logged = window.ReadLog().size();
            const std::string error = ErrorOf([&] {
                std::shared_ptr<Resource> resource;
                ResourceManager::Instance().GetResource(file.name, kind.type, resource);
            });
            EXPECT_TRUE(EndsWith(error, std::string("Resource (") + file.name + ") initialize error.")) << error;
            const std::string load = std::string(kind.kind) + "_Load (" + file.name + ")";
            // Exactly two lines: the load's start, then the same prefix with the refusal, the
            // reason and the accepted formats.
            EXPECT_EQ(load + "...\n" + load + ": " + kind.refused + file.why + kind.accepted + "\n",
                      window.ReadLog().substr(logged));
        }
    }
    ResourceManager::Instance().Clear();
}

TEST(AudioResources, EffectsSoundAtTheirOwnVolumeAndEachPlayAddsAChannel)
{
    AudioWindow window;
    window.OpenWithSounds();
    auto sound = window.Get<EngineCore::Sound>("fx.wav", Resource::RT_SOUND);
    ASSERT_TRUE(sound);
    // Nothing plays yet, so the mix is silent.
    EXPECT_LT(window.Level(0.05), 1e-4);

    sound->Play(false);
    const double one = window.Level(0.1);
    EXPECT_GT(one, 0.1);
    sound->SetVolume(0.5f);
    // Half the volume halves the RMS level.
    EXPECT_NEAR(window.Level(0.1) / one, 0.5, 0.05);
    sound->SetVolume(1.0f);

    // A second play sounds beside the first; Stop reaches only the newer one.
    sound->Play(false);
    EXPECT_TRUE(sound->IsPlaying());
    sound->Stop();
    EXPECT_FALSE(sound->IsPlaying());
    // The first play keeps sounding after Stop, so the level is still about that of one play.
    EXPECT_NEAR(window.Level(0.1) / one, 1.0, 0.1);
    // Releasing the resource silences the untracked channel too.
    ResourceManager::Instance().Clear();
    // Drops the test's last reference after the manager's.
    sound.reset();
    EXPECT_LT(window.Level(0.05), 1e-4);
}

TEST(AudioResources, StreamPlaysOverlapInCopiesAndALoopingPlayLeavesOne)
{
    AudioWindow window;
    window.OpenWithSounds();
    auto stream = window.Get<MobrixCore::HGESoundStream>("a.ogg", Resource::RT_SOUND_STREAM);
    ASSERT_TRUE(stream);
    // One copy before any play; each overlapping play adds one, reaching 3.
    EXPECT_EQ(stream->GetCopyCount(), 1);
    stream->Play(false);
    const double one = window.Level(0.1);
    EXPECT_GT(one, 0.2);
    stream->Play(false);
    stream->Play(false);
    EXPECT_EQ(stream->GetCopyCount(), 3);
    stream->Play(true);  // stops every copy, plays one looping
    EXPECT_EQ(stream->GetCopyCount(), 3);
    // One looping copy sounds, so the level is about that of a single play.
    EXPECT_NEAR(window.Level(0.1) / one, 1.0, 0.1);
    stream->Play(false);  // after a looping play: stops it first, then reuses a copy
    EXPECT_EQ(stream->GetCopyCount(), 3);
    EXPECT_NEAR(window.Level(0.1) / one, 1.0, 0.1);
    stream->Pause();
    EXPECT_FALSE(stream->IsPlaying());
    // Paused copies are silent.
    EXPECT_LT(window.Level(0.05), 1e-4);
    stream->Resume();
    EXPECT_TRUE(stream->IsPlaying());
    stream->Stop();
    EXPECT_LT(window.Level(0.05), 1e-4);
}

TEST(AudioResources, StreamsFollowTheRememberedVolumeOfTheirKind)
{
    AudioWindow window;
    window.OpenWithSounds();
    auto plain = window.Get<MobrixCore::HGESoundStream>("a.ogg", Resource::RT_SOUND_STREAM);
    auto music = window.Get<MobrixCore::HGESoundStream>("b.ogg", Resource::RT_SOUND_STREAM);
    ASSERT_TRUE(plain && music);
    music->SetIsMusic(true);
    plain->Play(true);
    music->Play(true);
    std::vector<float> block;
    window.Render(0.2, block);
    // The two streams differ in pitch, so the amplitude at each frequency measures one stream.
    const double a = TestSupport::ToneAmplitude(block, 440.0, kRate);
    const double b = TestSupport::ToneAmplitude(block, 660.0, kRate);
    EXPECT_GT(a, 0.2);
    EXPECT_NEAR(b / a, 1.0, 0.05);

    // The stream-volume delegate (the music volume's listener): only music streams follow it.
    window.app->GetStreamVolumeDelegate()(0.25f);
    window.Settle();
    window.Render(0.2, block);
    EXPECT_NEAR(TestSupport::ToneAmplitude(block, 440.0, kRate) / a, 1.0, 0.05);
    EXPECT_NEAR(TestSupport::ToneAmplitude(block, 660.0, kRate) / b, 0.25, 0.05);
    // The sound-volume delegate reaches the plain stream. Out-of-range volumes are clamped,
    // never wrapped or undefined.
    window.app->GetSoundVolumeDelegate()(2.0f);
    window.Settle();
    window.Render(0.2, block);
    EXPECT_NEAR(TestSupport::ToneAmplitude(block, 440.0, kRate) / a, 1.0, 0.05);
    // Clamped to 0: the plain stream falls silent, and NaN below gives silence too.
    MobrixCore::HGESoundStream::SetGlobalVolume(-0.5f, false);
    window.Settle();
    window.Render(0.2, block);
    EXPECT_LT(TestSupport::ToneAmplitude(block, 440.0, kRate), 0.01);
    MobrixCore::HGESoundStream::SetGlobalVolume(std::nanf(""), false);
    window.Settle();
    window.Render(0.2, block);
    EXPECT_LT(TestSupport::ToneAmplitude(block, 440.0, kRate), 0.01);

    // A stream's own volume lasts until its next play, which takes the remembered one.
    MobrixCore::HGESoundStream::SetGlobalVolume(1.0f, false);
    plain->SetVolume(0.1f);
    // The new play takes the remembered volume of 1, so the own volume of 0.1 no longer applies.
    plain->Play(true);
    window.Settle();
    window.Render(0.2, block);
    EXPECT_NEAR(TestSupport::ToneAmplitude(block, 440.0, kRate) / a, 1.0, 0.05);
    ResourceManager::Instance().Clear();
}

TEST(AudioResources, ATrackPlaysOnceAtATimeUnderTheMusicVolume)
{
    AudioWindow window;
    window.OpenWithSounds();
    auto track = window.Get<EngineCore::Track>("tune.mod", Resource::RT_MUSIC_TRACK);
    ASSERT_TRUE(track);
    // A track reaches the mix at a level above 0.01.
    track->Play(true);
    EXPECT_TRUE(track->IsPlaying());
    const double one = window.Level(0.2);
    EXPECT_GT(one, 0.01);
    track->Play(true);  // already playing: nothing, not a restart or a second channel
    EXPECT_NEAR(window.Level(0.2) / one, 1.0, 0.1);
    window.app->GetMusicVolumeDelegate()(0.5f);
    // Half the music volume halves the track's level.
    EXPECT_NEAR(window.Level(0.2) / one, 0.5, 0.1);
    window.app->GetMusicVolumeDelegate()(1.0f);
    track->Stop();
    EXPECT_FALSE(track->IsPlaying());
    track->Resume();  // the channel was forgotten
    EXPECT_FALSE(track->IsPlaying());
    EXPECT_LT(window.Level(0.05), 1e-4);
    ResourceManager::Instance().Clear();
}

// The application's Close forgets the registry of live streams first; a stream that outlives
// it (a script object still holding it) dies quietly later.
TEST(AudioResources, AStreamOutlivingCloseDiesQuietly)
{
    // Declared outside the block so the stream outlives the window and its application.
    std::shared_ptr<MobrixCore::HGESoundStream> stream;
    {
        AudioWindow window;
        window.OpenWithSounds();
        stream = window.Get<MobrixCore::HGESoundStream>("a.ogg", Resource::RT_SOUND_STREAM);
        ASSERT_TRUE(stream);
        stream->Play(true);
        ResourceManager::Instance().Clear();
    }
    MobrixCore::HGESoundStream::SetGlobalVolume(0.5f, false);  // reaches no freed stream
    // Playing after the application is gone starts nothing.
    stream->Play(false);
    EXPECT_FALSE(stream->IsPlaying());
    // The last reference goes after Close, which the test expects to pass without error.
    stream.reset();
}
