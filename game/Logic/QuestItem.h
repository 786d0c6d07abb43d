#pragma once
#include <mutex>
#include <string>

namespace GameCore {

class QuestItemStorage;

// A named object the player collects: its images, stage and level, and whether it
// belongs to the spell book. Made by QuestItemStorage and shared with its holders,
// also by both sides of a load at once: every field is read and written under the
// item's own lock, and the getters return copies. Not copyable (nothing copies one).
class QuestItem {
public:
    QuestItem(const QuestItem&) = delete;
    QuestItem& operator=(const QuestItem&) = delete;
    virtual ~QuestItem() = default;

    virtual void SetName(const char* name);
    virtual void SetInventoryImage(const char* image);
    virtual void SetDescriptionImage(const char* image);
    virtual void SetInventoryImageAlpha(const char* image);
    // Nothing clears the flag once set.
    virtual void SetForSpellBook();
    virtual void SetStageLevel(int stage, int level);

    std::string GetName() const;
    std::string GetInventoryImage() const;
    std::string GetDescriptionImage() const;
    std::string GetInventoryImageAlpha() const;
    int GetStage() const;
    int GetLevel() const;
    bool IsForSpellBook() const;

protected:
    friend class QuestItemStorage;
    QuestItem() = default;

private:
    std::string Read(const std::string QuestItem::*field) const;
    void Write(std::string QuestItem::*field, const char* text);

    mutable std::mutex _mutex;
    int _stage = 1;
    int _level = 1;
    bool _forSpellBook = false;
    std::string _name = "Unknown";
    std::string _inventoryImage;
    std::string _descriptionImage;
    std::string _inventoryImageAlpha;
};

}  // namespace GameCore
