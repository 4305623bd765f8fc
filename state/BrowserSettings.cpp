/*
 * Keeps the starred presets and the loudness-match switch in a small XML file. Both setters pass
 * their edit to one routine that takes the lock, reads the file again, applies the edit and writes
 * everything back. Memory is therefore replaced by the file's content at each change. A file that
 * cannot be read as settings counts as empty and is moved aside before the next write.
 */
#include "BrowserSettings.h"

#include "BankLock.h"
#include "FileRead.h"
#include "KeptCopy.h"
#include "PresetManager.h"
#include "XmlFiles.h"

#include <tuple>

namespace talmo
{

namespace
{
constexpr const char* kFavouriteTag = "Favourite";
constexpr const char* kFactoryAttribute = "factory";
constexpr const char* kUserAttribute = "user";
constexpr const char* kMatchAttribute = "matchLoudness";
} // namespace

bool BrowserSettings::Key::operator<(const Key& other) const
{
    return std::tie(user, name, slot) < std::tie(other.user, other.name, other.slot);
}

bool BrowserSettings::Key::operator==(const Key& other) const
{
    return std::tie(user, name, slot) == std::tie(other.user, other.name, other.slot);
}

BrowserSettings::BrowserSettings(juce::File presetFolder)
    : settingsFile(presetFolder.getChildFile(kFileName))
{
}

void BrowserSettings::read()
{
    // Back to the defaults first, so a missing or unreadable file leaves no favourites from an
    // earlier read.
    favourites.clear();
    match = false;
    ReadFailure failure = ReadFailure::none;
    const auto root = loadXmlFile(settingsFile, kMaxSettingsFileBytes, &failure);
    if (failure == ReadFailure::missing)
        return;
    if (root == nullptr || !root->getTagName().equalsIgnoreCase(kRootTag))
    {
        keepBeforeWrite = true;
        return;
    }
    match = root->getBoolAttribute(kMatchAttribute, false);
    for (const auto* child : root->getChildWithTagNameIterator(kFavouriteTag))
    {
        if (child->hasAttribute(kFactoryAttribute))
        {
            const auto name = child->getStringAttribute(kFactoryAttribute);
            // A factory key has slot -1 and a user key an empty name. All three fields are
            // compared, so a key given to setFavourite needs the same filler to match one read
            // here.
            if (name.isNotEmpty())
                favourites.insert({ false, name, -1 });
        }
        else if (child->hasAttribute(kUserAttribute))
        {
            const auto text = child->getStringAttribute(kUserAttribute).trim();
            const int slot = text.getIntValue();
            // Digits only, since getIntValue would also take the 3 from "3x"; the empty test is
            // needed because containsOnly accepts an empty text.
            if (text.containsOnly("0123456789") && text.isNotEmpty() && slot >= 0 && slot < PresetManager::kNumUserSlots)
                favourites.insert({ true, {}, slot });
        }
    }
}

bool BrowserSettings::setFavourite(const Key& key, bool starred)
{
    return change([&] {
        if (starred)
            favourites.insert(key);
        else
            favourites.erase(key);
    });
}

bool BrowserSettings::setMatchLoudness(bool on)
{
    return change([&] { match = on; });
}

// The lock lasts until the function returns, so no other holder of it can write between this read
// and this write. Reading inside it keeps what another instance has saved meanwhile. Without the
// lock nothing is written and the result is false, yet the edit stays in memory until the next
// read.
bool BrowserSettings::change(const std::function<void()>& edit)
{
    const auto folder = settingsFile.getParentDirectory();
    folder.createDirectory();
    const BankLock lock(folder.getChildFile(kLockFileName));
    read();
    edit();
    return lock.held() && write();
}

bool BrowserSettings::write()
{
    juce::XmlElement root(kRootTag);
    root.setAttribute(kMatchAttribute, match ? 1 : 0);
    for (const auto& key : favourites)
    {
        auto* child = root.createNewChildElement(kFavouriteTag);
        if (key.user)
            child->setAttribute(kUserAttribute, key.slot);
        else
            child->setAttribute(kFactoryAttribute, key.name);
    }
    if (keepBeforeWrite)
    {
        // A failed move ends the write with the old file untouched and the flag still set.
        if (settingsFile.existsAsFile() && !settingsFile.moveFileTo(nextKeptCopy(settingsFile)))
            return false;
        keepBeforeWrite = false;
    }
    return writeXmlFile(root, settingsFile);
}

} // namespace talmo
