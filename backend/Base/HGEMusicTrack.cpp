/*
 * Music track resource whose handle, channel and volume live in the shared record; Play starts a
 * track only when the remembered one is not playing.
 */
#include "backend/Base/HGEMusicTrack.h"

namespace MobrixCore {

namespace {

const char* const kSource = "Base\\HGEMusicTrack.cpp";

}  // namespace

HGEMusicTrack::HGEMusicTrack() = default;

HGEMusicTrack::~HGEMusicTrack()
{
    Release();
}

std::shared_ptr<EngineCore::Resource> HGEMusicTrack::Create()
{
    return std::shared_ptr<EngineCore::Resource>(new HGEMusicTrack);
}

void HGEMusicTrack::Init()
{
    // Releasing first frees any earlier handle before reloading.
    Release();
    _record.Load(*this, kSource, "Music", "music", &HGE::Music_Load);
}

void HGEMusicTrack::Release()
{
    _record.Unload(GetName(), "Music", &HGE::Music_Free);
}

void HGEMusicTrack::Play(bool loop)
{
    _record.Play(true, [loop](HGE& hge, DWORD music, int volume) { return hge.Music_Play(music, loop, volume, -1, -1); });
}

}  // namespace MobrixCore
