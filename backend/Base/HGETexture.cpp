/*
 * Loads a named picture from the data folders into an HGE texture and records its original size.
 * It frees the texture on Release or destruction and wraps HGE's pixel locking around the base
 * class's lock state. Init(HTEXTURE) adopts a texture that already exists instead of loading one.
 */
#include "backend/Base/HGETexture.h"

#include "backend/Base/HGESystemObject.h"
#include "backend/Base/ResourceLog.h"
#include "engine/FileSystem/FileSystem.h"
#include "engine/FileSystem/MountedPlaces.h"
#include "engine/System/EngineError.h"

namespace MobrixCore {

namespace {

const char* const kSource = "Base\\HGETexture.cpp";

}  // namespace

HGETexture::HGETexture() : _handle(0) {}

HGETexture::~HGETexture()
{
    FreeHandle(true);
}

std::shared_ptr<EngineCore::Resource> HGETexture::Create()
{
    return std::shared_ptr<EngineCore::Resource>(new HGETexture);
}

void HGETexture::Init()
{
    // Releasing first frees any texture loaded before, so Init can run again safely.
    Release();
    const std::string name = GetName();
    if (name.empty())
        EngineCore::ThrowEngineError(kSource, 41, "Resource must have name.");

    HGE* hge = HGESystemObject::Instance().GetObjectW();
    hge->System_Log("Texture_Load (%s)...", name.c_str());

    std::shared_ptr<EngineCore::CachedFile> file;
    if (!EngineCore::FileSystem::Instance().GetFile(name.c_str(), file) || !file) {
        EngineCore::LogWhereLookedFor(name);
        EngineCore::ThrowEngineErrorF(kSource, 49, "Resource (%s) loading error.", name.c_str());
    }

    const DWORD size = static_cast<DWORD>(file->GetSize() > 0 ? file->GetSize() : 0);
    // The texture is loaded without mipmaps.
    const HTEXTURE handle = hge->Texture_Load(file->GetData(), size, false);
    if (!handle) {
        LogRefusal("Texture", "picture", name.c_str());
        EngineCore::ThrowEngineErrorF(kSource, 55, "Resource (%s) initialize error.", name.c_str());
    }
    _handle = handle;
    // Passing true asks HGE for the picture's own size rather than the size of the texture that
    // holds it.
    SetSize(static_cast<unsigned>(hge->Texture_GetWidth(handle, true)),
            static_cast<unsigned>(hge->Texture_GetHeight(handle, true)));
    hge->System_Log("Texture_Load (%s)...ok", name.c_str());
}

void HGETexture::Init(HTEXTURE handle)
{
    // The adopted handle becomes this object's own, so Release and the destructor free it.
    _handle = handle;
    HGE* hge = HGESystemObject::Instance().GetObjectW();
    SetSize(static_cast<unsigned>(hge->Texture_GetWidth(handle, true)),
            static_cast<unsigned>(hge->Texture_GetHeight(handle, true)));
}

void HGETexture::Release()
{
    FreeHandle(false);
}

void HGETexture::FreeHandle(bool inDestructor)
{
    if (!_handle)
        return;
    HGE* hge = HGESystemObject::Instance().GetObjectW();
    // With HGE gone, the handle is dropped without Texture_Free.
    if (!hge) {
        _handle = 0;
        return;
    }
    hge->Texture_Free(_handle);
    _handle = 0;
    // From the destructor a missing name is logged as empty instead of raising an error.
    hge->System_Log("Texture_Free (%s)...ok", NameForFreeLog(*this, kSource, 83, inDestructor));
}

bool HGETexture::Lock(unsigned x, unsigned y, unsigned width, unsigned height, bool readOnly,
                      uint32_t*& pixels)
{
    if (!IsValid())
        return false;
    HGE* hge = HGESystemObject::Instance().GetObjectW();
    pixels = hge->Texture_Lock(_handle, readOnly, static_cast<int>(x), static_cast<int>(y),
                               static_cast<int>(width), static_cast<int>(height));
    if (!pixels)
        return false;
    // The base class records the lock only after HGE has handed back pixels.
    return EngineCore::Texture::Lock(x, y, width, height, readOnly, pixels);
}

void HGETexture::Unlock()
{
    if (!IsValid())
        return;
    HGESystemObject::Instance()->Texture_Unlock(_handle);
    // HGE unlocks before the base clears its lock state.
    EngineCore::Texture::Unlock();
}

}  // namespace MobrixCore
