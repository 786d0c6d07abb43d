/*
 * Holds one quest item's texts, its stage and level, and its spell-book flag, each read or written
 * under the item's own mutex. All four text fields share one locked read path and one locked write
 * path, chosen by a pointer to member. Getters return copies made under the lock, so no caller
 * keeps a reference into a guarded field.
 */
#include "game/Logic/QuestItem.h"

namespace GameCore {

using Lock = std::lock_guard<std::mutex>;

// The string is copied while the lock is held, and that copy is what the caller gets.
std::string QuestItem::Read(const std::string QuestItem::*field) const
{
    Lock lock(_mutex);
    return this->*field;
}

// The text is copied before the lock is taken; the replaced one is freed after it.
void QuestItem::Write(std::string QuestItem::*field, const char* text)
{
    // A null text is stored as an empty string.
    std::string value = text ? text : "";
    Lock lock(_mutex);
    (this->*field).swap(value);
}

void QuestItem::SetName(const char* name) { Write(&QuestItem::_name, name); }
void QuestItem::SetInventoryImage(const char* image) { Write(&QuestItem::_inventoryImage, image); }
void QuestItem::SetDescriptionImage(const char* image) { Write(&QuestItem::_descriptionImage, image); }
void QuestItem::SetInventoryImageAlpha(const char* image) { Write(&QuestItem::_inventoryImageAlpha, image); }

// No method here clears the flag.
void QuestItem::SetForSpellBook()
{
    Lock lock(_mutex);
    _forSpellBook = true;
}

// Stage and level change together under one hold.
void QuestItem::SetStageLevel(int stage, int level)
{
    Lock lock(_mutex);
    _stage = stage;
    _level = level;
}

std::string QuestItem::GetName() const { return Read(&QuestItem::_name); }
std::string QuestItem::GetInventoryImage() const { return Read(&QuestItem::_inventoryImage); }
std::string QuestItem::GetDescriptionImage() const { return Read(&QuestItem::_descriptionImage); }
std::string QuestItem::GetInventoryImageAlpha() const { return Read(&QuestItem::_inventoryImageAlpha); }

int QuestItem::GetStage() const
{
    Lock lock(_mutex);
    return _stage;
}

int QuestItem::GetLevel() const
{
    Lock lock(_mutex);
    return _level;
}

bool QuestItem::IsForSpellBook() const
{
    Lock lock(_mutex);
    return _forSpellBook;
}

}  // namespace GameCore
