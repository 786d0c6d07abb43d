#pragma once
// What an effect and a music track hold of HGE: their own volume, the loaded handle and
// the channel of the last play, and how they load and free it.

#include <functional>
#include <mutex>

#include "backend/Base/HGESystemObject.h"
#include "platform/hge/hge.h"

namespace EngineCore {
class Resource;
}

namespace MobrixCore {

// HGE takes whole percent. Out-of-range volumes (and NaN from a script's 0/0) are
// clamped here: converting them to int as they are would be undefined.
inline int HgeVolume(float volume)
{
    if (!(volume > 0.0f))
        return 0;
    if (volume > 1.0f)
        return 100;
    return static_cast<int>(volume * 100.0f + 0.5f);
}

// Both sides of a load can drive one effect or track, shared by name: every field is read
// and written under the record's own lock. The platform's audio calls take their own lock
// inside; this one is always taken first, never the other way round.
class HGEChannelRecord {
public:
    HGEChannelRecord() = default;
    HGEChannelRecord(const HGEChannelRecord&) = delete;
    HGEChannelRecord& operator=(const HGEChannelRecord&) = delete;

    // At process exit the HGE holder may be gone before the last resource.
    static HGE* Hge() { return HGESystemObject::Instance().GetObjectW(); }

    bool IsLoaded() const;
    bool IsPlaying() const;
    void Stop();
    void Pause();
    void Resume();
    // No lower bound here: HGE clamps what reaches it.
    void SetVolume(float v);

    // Starts a channel of the loaded handle at the record's volume through `play` (the
    // handle and HGE's whole percent) and remembers it; nothing without a handle, nor,
    // when `unlessPlaying`, while the remembered channel plays.
    void Play(bool unlessPlaying, const std::function<HCHANNEL(HGE&, DWORD, int)>& play);

    // Loads the file the resource names through HGE's loader of the kind, logging
    // "<kind>_Load (<name>)..." before and "...ok" after, and for bytes HGE refuses
    // "<kind>_Load (<name>): <what> refused, <why>"; failures throw the engine's texts from
    // `source` (at the lines both audio resources have always reported).
    void Load(const EngineCore::Resource& resource, const char* source, const char* kind, const char* what,
              DWORD (HGE::*load)(const void*, DWORD));
    // Drops the channel, then frees a loaded handle through HGE's `free` of the kind and
    // logs "<kind>_Free (<name>)...ok"; with HGE gone at exit only the handle is forgotten.
    void Unload(const char* name, const char* kind, void (HGE::*free)(DWORD));

private:
    bool PlayingLocked() const;
    // Stops the channel even when it is paused, so nothing of it sounds after a release.
    void DropChannelLocked();

    mutable std::mutex _lock;
    float _volume = 1.0f;
    DWORD _handle = 0;      // the effect or music; 0 = not loaded
    HCHANNEL _channel = 0;  // 0 = none
};

}  // namespace MobrixCore
