/*
 * Keeps one process-wide, memory-only list of spell book item names, guarded by a plain
 * non-recursive mutex. Adding a name already present raises an engine error. Removing an absent
 * name does nothing, and looking one up gives -1.
 */
#include "game/Logic/CharacterSpellBook.h"

#include <algorithm>

#include "engine/System/EngineError.h"
#include "game/Logic/NameList.h"

namespace GameCore {

namespace {
const char* const kSource = "Logic\\CharacterSpellBook.cpp";
}

using Lock = std::lock_guard<std::mutex>;

CharacterSpellBook& CharacterSpellBook::Instance()
{
    static CharacterSpellBook instance;
    return instance;
}

CharacterSpellBook::CharacterSpellBook() : _items(new std::vector<std::string>) {}
CharacterSpellBook::~CharacterSpellBook() = default;

void CharacterSpellBook::AddItem(const char* name)
{
    if (!name)
        return;
    {
        Lock lock(_mutex);
        // Searches directly instead of calling GetItemIndex, which would lock the same
        // non-recursive mutex a second time.
        if (std::find(_items->begin(), _items->end(), name) == _items->end()) {
            _items->push_back(name);
            return;
        }
    }
    // Reached only for a duplicate. The lock's scope has already ended, so the error is raised
    // with the spell book unlocked.
    EngineCore::ThrowEngineErrorF(kSource, 46, "Item (%s) already added into spellbook.", name);
}

void CharacterSpellBook::RemoveItem(const char* name)
{
    if (!name)
        return;
    Lock lock(_mutex);
    const auto found = std::find(_items->begin(), _items->end(), name);
    // An absent name is ignored. At most one entry matches, since AddItem refuses duplicates.
    if (found != _items->end())
        _items->erase(found);
}

int CharacterSpellBook::GetItemIndex(const char* name) const
{
    if (!name)
        return -1;
    Lock lock(_mutex);
    return IndexOfName(*_items, name);
}

bool CharacterSpellBook::IsExistItem(const char* name) const { return GetItemIndex(name) != -1; }

int CharacterSpellBook::GetNumItems() const
{
    Lock lock(_mutex);
    return static_cast<int>(_items->size());
}

bool CharacterSpellBook::GetItemName(int index, std::string& name) const
{
    Lock lock(_mutex);
    return NameAt(*_items, index, name);
}

}  // namespace GameCore
