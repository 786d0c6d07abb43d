/*
 * Keeps one effect's or music track's HGE state behind a single mutex: the loaded handle, the
 * channel of the last play and the volume. Each public method takes the lock before calling
 * PlayingLocked or DropChannelLocked, both of which assume it is held. Load reads and decodes the
 * file with the lock released and takes it only to store the handle. Unload frees the handle under
 * the lock and logs after releasing it. HGE is fetched at each call and may be null at exit.
 */
#include "backend/Base/HGEChannel.h"

#include <string>

#include "backend/Base/ResourceLog.h"
#include "engine/Resources/Resource.h"
#include "engine/System/EngineError.h"

namespace MobrixCore {

bool HGEChannelRecord::IsLoaded() const
{
    const std::lock_guard<std::mutex> held(_lock);
    return _handle != 0;
}

bool HGEChannelRecord::PlayingLocked() const
{
    HGE* hge = Hge();
    // Caller holds _lock. When this returns true, Hge() was non-null, so the callers below may
    // dereference it.
    return _handle && _channel && hge && hge->Channel_IsPlaying(_channel);
}

bool HGEChannelRecord::IsPlaying() const
{
    const std::lock_guard<std::mutex> held(_lock);
    return PlayingLocked();
}

void HGEChannelRecord::Stop()
{
    const std::lock_guard<std::mutex> held(_lock);
    if (PlayingLocked()) {
        Hge()->Channel_Stop(_channel);
        // Forgetting the channel makes a later Resume a no-op, because Resume needs a remembered
        // channel.
        _channel = 0;
    }
}

void HGEChannelRecord::Pause()
{
    const std::lock_guard<std::mutex> held(_lock);
    if (PlayingLocked())
        Hge()->Channel_Pause(_channel);
}

void HGEChannelRecord::Resume()
{
    const std::lock_guard<std::mutex> held(_lock);
    // Acts only on a remembered channel that HGE no longer reports as playing, such as a paused
    // one.
    if (_channel && !PlayingLocked())
        Hge()->Channel_Resume(_channel);
}

void HGEChannelRecord::SetVolume(float v)
{
    const std::lock_guard<std::mutex> held(_lock);
    // Only the upper bound is applied here: 1.5 is stored as 1.0. Negative or NaN values are kept
    // and become 0 through HgeVolume when sent.
    _volume = v > 1.0f ? 1.0f : v;
    if (PlayingLocked())
        Hge()->Channel_SetVolume(_channel, HgeVolume(_volume));
}

void HGEChannelRecord::Play(bool unlessPlaying, const std::function<HCHANNEL(HGE&, DWORD, int)>& play)
{
    const std::lock_guard<std::mutex> held(_lock);
    HGE* hge = Hge();
    // With unlessPlaying set and the remembered channel still playing, no new channel starts and
    // the old one is kept.
    if (!_handle || !hge || (unlessPlaying && PlayingLocked()))
        return;
    _channel = play(*hge, _handle, HgeVolume(_volume));
}

void HGEChannelRecord::Load(const EngineCore::Resource& resource, const char* source, const char* kind,
                            const char* what, DWORD (HGE::*load)(const void*, DWORD))
{
    // The file is read and decoded with no lock held.
    DWORD loaded = 0;
    LoadResourceFile(resource, source, 60, 66, kind, [&](const unsigned char* data, int size) {
        HGE* hge = Hge();
        // A negative size reaches HGE as 0. A null HGE gives 0, which throws without logging a
        // refusal.
        loaded = hge ? (hge->*load)(data, static_cast<DWORD>(size > 0 ? size : 0)) : 0;
        if (!loaded) {
            if (hge)
                LogRefusal(kind, what, resource.GetName());
            // The throw leaves the callback before the lock is taken, so _handle keeps its
            // previous value.
            EngineCore::ThrowEngineErrorF(source, 70, "Resource (%s) initialize error.", resource.GetName());
        }
    });
    const std::lock_guard<std::mutex> held(_lock);
    _handle = loaded;
}

void HGEChannelRecord::DropChannelLocked()
{
    if (_channel) {
        if (HGE* hge = Hge())
            hge->Channel_Stop(_channel);
        _channel = 0;
    }
}

void HGEChannelRecord::Unload(const char* name, const char* kind, void (HGE::*free)(DWORD))
{
    HGE* hge = nullptr;
    {
        const std::lock_guard<std::mutex> held(_lock);
        DropChannelLocked();
        if (!_handle)
            return;
        hge = Hge();
        // The handle is freed under the lock, so Play on another thread cannot start a channel of
        // a handle being freed.
        if (hge)
            (hge->*free)(_handle);
        _handle = 0;
    }
    // The log is written after the lock is released.
    if (hge)
        hge->System_Log((std::string(kind) + "_Free (%s)...ok").c_str(), name);
}

}  // namespace MobrixCore
