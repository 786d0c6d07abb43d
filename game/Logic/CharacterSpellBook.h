#pragma once
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace GameCore {

// The item names of the spell book, in the order added; kept in memory only.
class CharacterSpellBook {
public:
    static CharacterSpellBook& Instance();
    ~CharacterSpellBook();
    CharacterSpellBook(const CharacterSpellBook&) = delete;
    CharacterSpellBook& operator=(const CharacterSpellBook&) = delete;

    // Throws "Item (%s) already added into spellbook." for a name it holds.
    void AddItem(const char* name);
    void RemoveItem(const char* name);
    int GetItemIndex(const char* name) const;
    bool IsExistItem(const char* name) const;
    int GetNumItems() const;
    // Copies the name at `index` into `name`; false for an index out of range. A copy,
    // since the other side of a load may change the list as soon as the lock is left.
    bool GetItemName(int index, std::string& name) const;

private:
    CharacterSpellBook();
    mutable std::mutex _mutex;
    std::unique_ptr<std::vector<std::string>> _items;
};

}  // namespace GameCore
