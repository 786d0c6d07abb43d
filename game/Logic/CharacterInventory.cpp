/*
 * Keeps one process-wide list of carried item names and mirrors each addition and removal into the
 * selected profile's quest items. Changes take the list's recursive mutex first, then the profile
 * system's hold. The mutex is recursive because AddItem and RemoveItem call GetItemIndex, which
 * locks it again. AddItemFromSave rebuilds the list from the profile through AddItem, so names
 * already carried are skipped.
 */
#include "game/Logic/CharacterInventory.h"

#include <algorithm>

#include "game/Logic/NameList.h"
#include "game/Logic/Profile.h"
#include "game/Logic/ProfileSystem.h"

namespace GameCore {

using Lock = std::lock_guard<std::recursive_mutex>;

CharacterInventory& CharacterInventory::Instance()
{
    static CharacterInventory instance;
    return instance;
}

CharacterInventory::CharacterInventory() : _items(new std::vector<std::string>) {}
CharacterInventory::~CharacterInventory() = default;

void CharacterInventory::AddItem(const char* name, bool)
{
    if (!name)
        return;
    Lock lock(_mutex);
    // A name already carried is ignored, and the profile is left untouched.
    if (GetItemIndex(name) != -1)
        return;
    _items->push_back(name);
    std::shared_ptr<Profile> profile;
    ProfileSystem& profiles = ProfileSystem::Instance();
    if (profiles.GetSelectedProfile(profile)) {
        const std::unique_lock<std::recursive_mutex> hold = profiles.Hold();
        profile->AddQuestItem(name);
    }
}

void CharacterInventory::RemoveItem(const char* name, bool)
{
    if (!name)
        return;
    Lock lock(_mutex);
    const int index = GetItemIndex(name);
    if (index == -1)
        return;
    // The index is in range, since GetItemIndex just found it under the same lock.
    _items->erase(_items->begin() + index);
    std::shared_ptr<Profile> profile;
    ProfileSystem& profiles = ProfileSystem::Instance();
    if (profiles.GetSelectedProfile(profile)) {
        const std::unique_lock<std::recursive_mutex> hold = profiles.Hold();
        profile->RemoveQuestItem(name);
    }
}

void CharacterInventory::AddItemFromSave()
{
    std::shared_ptr<Profile> profile;
    ProfileSystem& profiles = ProfileSystem::Instance();
    if (!profiles.GetSelectedProfile(profile))
        return;
    // The quest items are copied under the hold, and the hold is dropped before the loop. Each
    // AddItem takes the inventory lock and only then the hold, so looping under the hold would
    // take the two locks in the opposite order.
    std::vector<std::string> saved;
    {
        const std::unique_lock<std::recursive_mutex> hold = profiles.Hold();
        saved = profile->questItems;
    }
    for (const std::string& name : saved)
        AddItem(name.c_str(), false);
}

int CharacterInventory::GetItemIndex(const char* name) const
{
    if (!name)
        return -1;
    Lock lock(_mutex);
    return IndexOfName(*_items, name);
}

bool CharacterInventory::IsExistItem(const char* name) const { return GetItemIndex(name) != -1; }

int CharacterInventory::GetNumItems() const
{
    Lock lock(_mutex);
    return static_cast<int>(_items->size());
}

bool CharacterInventory::GetItemName(int index, std::string& name) const
{
    Lock lock(_mutex);
    return NameAt(*_items, index, name);
}

}  // namespace GameCore
