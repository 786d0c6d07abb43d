// The audio calls go to the audio system; after shutdown they do nothing.
#include <string>

#include "platform/hge/Engine.h"

namespace hgeplatform {

namespace {

// Preset as the reason before each load; once shut, the audio system is not called, so NoteLoad
// receives handle 0 with this text for System_GetErrorMessage.
const char* const kShutDown = "the system is shut down";

}  // namespace

HEFFECT Engine::Effect_Load(const void* data, DWORD size) {
    // The reason is filled before the call because the audio system receives it by pointer; the
    // text matters only when the handle ends up 0.
    std::string why = kShutDown;
    return NoteLoad(Shut() ? 0 : audio_.EffectLoad(data, size, &why), why);
}

void Engine::Effect_Free(HEFFECT eff) {
    if (!Shut()) audio_.EffectFree(eff);
}

// Once shut, play calls return 0, meaning no channel.
HCHANNEL Engine::Effect_PlayEx(HEFFECT eff, int volume, int pan, float pitch, bool loop) {
    return Shut() ? 0 : audio_.EffectPlayEx(eff, volume, pan, pitch, loop);
}

HMUSIC Engine::Music_Load(const void* data, DWORD size) {
    std::string why = kShutDown;
    return NoteLoad(Shut() ? 0 : audio_.MusicLoad(data, size, &why), why);
}

void Engine::Music_Free(HMUSIC mus) {
    if (!Shut()) audio_.MusicFree(mus);
}

HCHANNEL Engine::Music_Play(HMUSIC mus, bool loop, int volume, int order, int row) {
    return Shut() ? 0 : audio_.MusicPlay(mus, loop, volume, order, row);
}

HSTREAM Engine::Stream_Load(const void* data, DWORD size) {
    std::string why = kShutDown;
    return NoteLoad(Shut() ? 0 : audio_.StreamLoad(data, size, &why), why);
}

void Engine::Stream_Free(HSTREAM stream) {
    if (!Shut()) audio_.StreamFree(stream);
}

HCHANNEL Engine::Stream_Play(HSTREAM stream, bool loop, int volume) {
    return Shut() ? 0 : audio_.StreamPlay(stream, loop, volume);
}

void Engine::Channel_SetVolume(HCHANNEL chn, int volume) {
    if (!Shut()) audio_.ChannelSetVolume(chn, volume);
}

void Engine::Channel_Pause(HCHANNEL chn) {
    if (!Shut()) audio_.ChannelPause(chn);
}

void Engine::Channel_Resume(HCHANNEL chn) {
    if (!Shut()) audio_.ChannelResume(chn);
}

void Engine::Channel_Stop(HCHANNEL chn) {
    if (!Shut()) audio_.ChannelStop(chn);
}

// The short circuit keeps the audio system unasked after shutdown; the channel then reads as not
// playing.
bool Engine::Channel_IsPlaying(HCHANNEL chn) { return !Shut() && audio_.ChannelIsPlaying(chn); }

void Engine::Channel_PauseAll() {
    if (!Shut()) audio_.ChannelPauseAll();
}

void Engine::Channel_ResumeAll() {
    if (!Shut()) audio_.ChannelResumeAll();
}

void Engine::Channel_StopAll() {
    if (!Shut()) audio_.ChannelStopAll();
}

void Engine::Test_SetAudioLoopback(bool loopback) { audioLoopback_ = loopback; }

// This checks Running rather than !Shut, so it also returns false before the system starts, unlike
// the other calls, which reach audio_ in the created phase.
bool Engine::Test_RenderAudio(float* out, int frames) { return Running() && audio_.RenderSamples(out, frames); }

}  // namespace hgeplatform
