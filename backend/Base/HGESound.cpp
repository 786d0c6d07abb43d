/*
 * Loads a named sound effect through a shared record and plays it with the volume the record hands
 * over. Each Init releases any earlier effect first, and the destructor releases it too.
 */
#include "backend/Base/HGESound.h"

namespace MobrixCore {

namespace {

const char* const kSource = "Base\\HGESound.cpp";

}  // namespace

HGESound::HGESound() = default;

HGESound::~HGESound()
{
    Release();
}

std::shared_ptr<EngineCore::Resource> HGESound::Create()
{
    return std::shared_ptr<EngineCore::Resource>(new HGESound);
}

void HGESound::Init()
{
    Release();
    // Releasing first means a repeated Init frees the previous effect before it loads the new one.
    _record.Load(*this, kSource, "Effect", "sound", &HGE::Effect_Load);
}

void HGESound::Release()
{
    _record.Unload(GetName(), "Effect", &HGE::Effect_Free);
}

void HGESound::Play(bool loop)
{
    _record.Play(false, [loop](HGE& hge, DWORD effect, int volume) {
        return hge.Effect_PlayEx(effect, volume, 0, 1.0f, loop);
    });
}

}  // namespace MobrixCore
