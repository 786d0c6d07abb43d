/*
 * Streams a named sound file through HGE and keeps one or more stream and channel pairs, so the
 * same sound can overlap itself. Play reuses an idle pair or loads another copy from the cached
 * file. Every stream joins a process-wide set, so SetGlobalVolume can push the music or sound
 * volume to all streams of that kind, and the last volume of each kind is kept for later plays. A
 * recursive lock guards the set, both volumes and each object's pairs. Init reads the file before
 * it takes that lock.
 */
#include "backend/Base/HGESoundStream.h"

#include <mutex>
#include <set>
#include <string>

#include "backend/Base/HGEChannel.h"
#include "backend/Base/ResourceLog.h"
#include "engine/FileSystem/CachedFile.h"
#include "engine/FileSystem/FileSystem.h"
#include "engine/FileSystem/MountedPlaces.h"
#include "engine/System/EngineError.h"

namespace MobrixCore {

namespace {

const char* const kSource = "Base\\HGESoundStream.cpp";

// Recursive: a play loads a further copy, a load releases first. Never destroyed, so
// streams that die at process exit can still take it.
std::recursive_mutex& Lock()
{
    static auto* mutex = new std::recursive_mutex;
    return *mutex;
}

// The first constructor creates it. Close deletes it, and a later constructor makes a fresh set.
// It holds raw pointers, which the destructors remove.
std::set<HGESoundStream*>* g_registry = nullptr;
// These are the last volumes given to SetGlobalVolume for each kind. Init and Play copy the
// matching one into _volume through RememberedVolume.
float g_soundVolume = 1.0f;
float g_musicVolume = 1.0f;

HGE* Hge()
{
    return HGEChannelRecord::Hge();
}

}  // namespace

HGESoundStream::HGESoundStream()
{
    // Ten copies fit before the first reallocation.
    _pairs.reserve(10);
    std::lock_guard<std::recursive_mutex> lock(Lock());
    if (!g_registry)
        g_registry = new std::set<HGESoundStream*>;
    g_registry->insert(this);
}

HGESoundStream::~HGESoundStream()
{
    // The stream leaves the set under the lock before its pairs are freed, so SetGlobalVolume
    // never reaches an object being destroyed.
    std::lock_guard<std::recursive_mutex> lock(Lock());
    if (g_registry)
        g_registry->erase(this);
    Release();
}

std::shared_ptr<EngineCore::Resource> HGESoundStream::Create()
{
    return std::shared_ptr<EngineCore::Resource>(new HGESoundStream);
}

void HGESoundStream::SetGlobalVolume(float volume, bool music)
{
    std::lock_guard<std::recursive_mutex> lock(Lock());
    (music ? g_musicVolume : g_soundVolume) = volume;
    if (!g_registry)
        return;
    // For example, SetGlobalVolume(0.5f, true) changes only the music streams and leaves effect
    // streams as they were.
    for (HGESoundStream* stream : *g_registry)
        if (stream->IsMusic() == music)
            stream->SetVolume(volume);
}

void HGESoundStream::Close()
{
    std::lock_guard<std::recursive_mutex> lock(Lock());
    delete g_registry;
    g_registry = nullptr;
}

int HGESoundStream::GetCopyCount() const
{
    std::lock_guard<std::recursive_mutex> lock(Lock());
    return static_cast<int>(_pairs.size());
}

// It takes no lock of its own. Its callers, Init(int) and Play(int, bool), run under it.
float HGESoundStream::RememberedVolume() const
{
    return IsMusic() ? g_musicVolume : g_soundVolume;
}

bool HGESoundStream::IsValidIndex(int index) const
{
    return index >= 0 && index < static_cast<int>(_pairs.size());
}

bool HGESoundStream::IsValid() const
{
    std::lock_guard<std::recursive_mutex> lock(Lock());
    for (const Pair& pair : _pairs)
        if (pair.stream)
            return true;
    return false;
}

// This is the unlocked form for callers that already hold the lock. A copy counts as playing only
// with a stream, a channel, a live HGE and a channel HGE reports as playing.
bool HGESoundStream::IsPlaying(int index) const
{
    if (!IsValidIndex(index))
        return false;
    const Pair& pair = _pairs[static_cast<size_t>(index)];
    HGE* hge = Hge();
    return pair.stream && pair.channel && hge && hge->Channel_IsPlaying(pair.channel);
}

bool HGESoundStream::IsPlaying() const
{
    std::lock_guard<std::recursive_mutex> lock(Lock());
    for (int i = 0; i < static_cast<int>(_pairs.size()); ++i)
        if (IsPlaying(i))
            return true;
    return false;
}

void HGESoundStream::Init()
{
    {
        std::lock_guard<std::recursive_mutex> lock(Lock());
        Release();
    }
    const std::string name = GetName();
    if (name.empty())
        EngineCore::ThrowEngineError(kSource, 120, "Resource must have name.");
    Hge()->System_Log("Stream_Load (%s)...", name.c_str());
    // The file is read before the lock is taken: a volume change on the main thread must not
    // wait for a read on the loader thread. Only this object's own loads touch `_file`.
    std::shared_ptr<EngineCore::CachedFile> file = _file;
    // The cached file is reused only while its name still matches. Otherwise FileSystem looks it
    // up, and a failure logs the places searched and then throws.
    if (!file || file->GetInfo().GetFileName() != name) {
        if (!EngineCore::FileSystem::Instance().GetFile(name.c_str(), file) || !file) {
            EngineCore::LogWhereLookedFor(name);
            EngineCore::ThrowEngineErrorF(kSource, 128, "Resource (%s) loading error.", name.c_str());
        }
    }
    std::lock_guard<std::recursive_mutex> lock(Lock());
    _file = file;
    // One empty pair is pushed for copy 0, and Init(0) loads it. If that throws, the pair stays
    // without a stream and IsValid returns false.
    _pairs.push_back(Pair());
    Init(0);
}

void HGESoundStream::Init(int index)
{
    // Callers hold the lock, and the pair must already exist.
    if (!IsValidIndex(index))
        return;
    Release(index);
    const std::string name = GetName();
    if (name.empty())
        EngineCore::ThrowEngineError(kSource, 120, "Resource must have name.");
    HGE* hge = Hge();
    if (!_file || _file->GetInfo().GetFileName() != name) {
        std::shared_ptr<EngineCore::CachedFile> file;
        if (!EngineCore::FileSystem::Instance().GetFile(name.c_str(), file) || !file) {
            EngineCore::LogWhereLookedFor(name);
            EngineCore::ThrowEngineErrorF(kSource, 128, "Resource (%s) loading error.", name.c_str());
        }
        _file = file;
    }
    // A negative size is passed to HGE as 0.
    const DWORD size = static_cast<DWORD>(_file->GetSize() > 0 ? _file->GetSize() : 0);
    // Each copy gets its own HSTREAM, made from the same cached data.
    const HSTREAM stream = hge->Stream_Load(_file->GetData(), size);
    if (!stream) {
        LogRefusal("Stream", "sound", name.c_str());
        EngineCore::ThrowEngineErrorF(kSource, 134, "Resource (%s) initialize error.", name.c_str());
    }
    _pairs[static_cast<size_t>(index)].stream = stream;
    _volume = RememberedVolume();
    SetVolume(index);
    // Only copy 0 logs success, so the extra copies that Play makes stay out of the log.
    if (index == 0)
        hge->System_Log("Stream_Load (%s)...ok", name.c_str());
}

void HGESoundStream::Release(int index)
{
    if (!IsValidIndex(index))
        return;
    Pair& pair = _pairs[static_cast<size_t>(index)];
    HGE* hge = Hge();
    // The channel is stopped before its stream is freed. With HGE gone, both handles are simply
    // zeroed.
    if (pair.channel) {
        if (hge)
            hge->Channel_Stop(pair.channel);
        pair.channel = 0;
    }
    if (pair.stream) {
        if (hge) {
            hge->Stream_Free(pair.stream);
            if (index == 0)
                hge->System_Log("Stream_Free (%s)...ok", GetName());
        }
        pair.stream = 0;
    }
}

void HGESoundStream::Release()
{
    std::lock_guard<std::recursive_mutex> lock(Lock());
    for (int i = 0; i < static_cast<int>(_pairs.size()); ++i)
        Release(i);
    // With no pairs, Play returns at once until Init runs again.
    _pairs.clear();
}

void HGESoundStream::Play(bool loop)
{
    std::lock_guard<std::recursive_mutex> lock(Lock());
    if (_pairs.empty())
        return;
    // A change from looping to a one-shot stops every copy, and a looping request stops them all
    // as well, so a looping sound never overlaps another copy.
    if (_loop && !loop)
        Stop();
    _loop = loop;
    if (_loop)
        Stop();
    // The first idle copy with a stream plays. For example, with copy 0 busy and copy 1 idle, copy
    // 1 plays. If every copy is busy, a new copy is made at index n.
    for (int i = 0; i < static_cast<int>(_pairs.size()); ++i) {
        if (!IsPlaying(i) && _pairs[static_cast<size_t>(i)].stream) {
            Play(i, loop);
            return;
        }
    }
    const int n = static_cast<int>(_pairs.size());
    _pairs.push_back(Pair());
    try {
        Init(n);
    } catch (...) {
        _pairs.pop_back();
        throw;
    }
    Play(n, loop);
}

void HGESoundStream::Play(int index, bool loop)
{
    if (!IsValidIndex(index))
        return;
    Pair& pair = _pairs[static_cast<size_t>(index)];
    // A copy that is already playing is left alone.
    if (!pair.stream || IsPlaying(index))
        return;
    _volume = RememberedVolume();
    SetVolume(index);
    pair.channel = Hge()->Stream_Play(pair.stream, loop, HgeVolume(_volume));
}

void HGESoundStream::Stop(int index)
{
    // IsPlaying also checks the index, so an invalid one returns here.
    if (!IsPlaying(index))
        return;
    Pair& pair = _pairs[static_cast<size_t>(index)];
    Hge()->Channel_Stop(pair.channel);
    pair.channel = 0;
}

void HGESoundStream::Stop()
{
    std::lock_guard<std::recursive_mutex> lock(Lock());
    for (int i = 0; i < static_cast<int>(_pairs.size()); ++i)
        Stop(i);
}

void HGESoundStream::Pause()
{
    std::lock_guard<std::recursive_mutex> lock(Lock());
    for (int i = 0; i < static_cast<int>(_pairs.size()); ++i)
        if (IsPlaying(i))
            Hge()->Channel_Pause(_pairs[static_cast<size_t>(i)].channel);
}

void HGESoundStream::Resume()
{
    std::lock_guard<std::recursive_mutex> lock(Lock());
    for (int i = 0; i < static_cast<int>(_pairs.size()); ++i) {
        const Pair& pair = _pairs[static_cast<size_t>(i)];
        // Pause keeps channel handles, while Stop zeroes the handle of a copy it stops. A pair
        // that still has a handle but is not playing is the one resumed here.
        if (pair.channel && !IsPlaying(i))
            Hge()->Channel_Resume(pair.channel);
    }
}

void HGESoundStream::SetVolume(int index)
{
    // Copies that are not playing take the volume when they next play.
    if (IsPlaying(index))
        Hge()->Channel_SetVolume(_pairs[static_cast<size_t>(index)].channel, HgeVolume(_volume));
}

void HGESoundStream::SetVolume(float volume)
{
    std::lock_guard<std::recursive_mutex> lock(Lock());
    // Values above 1 become 1, and lower values pass to HgeVolume as they are.
    _volume = volume > 1.0f ? 1.0f : volume;
    for (int i = 0; i < static_cast<int>(_pairs.size()); ++i)
        SetVolume(i);
}

}  // namespace MobrixCore
