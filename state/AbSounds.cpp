/*
 * Saves and restores the A/B pair as one child element of a state's XML. Writing turns the values
 * held by table row into values by parameter ID, and reading looks each row's ID up again, so a
 * saved sound does not depend on the order of the table. Reading also takes the child out of the
 * root it is given.
 */
#include "AbSounds.h"

#include "AttributeNumbers.h"
#include "ParamTable.h"
#include "PresetManager.h"

#include <cmath>

namespace talmo
{

namespace
{
const juce::String kTag = "TalmoAB";
const juce::String kSoundTag = "Other";
const juce::Identifier activeId { "active" };
const juce::Identifier programId { "program" };
} // namespace

void AbSounds::writeTo(juce::XmlElement& root) const
{
    if (!bActive && !other)
        return; // as a state without the pair reads
    auto* element = root.createNewChildElement(kTag);
    element->setAttribute(activeId, juce::String::charToString(static_cast<juce::juce_wchar>(activeLetter())));
    if (!other)
        return;
    auto* sound = element->createNewChildElement(kSoundTag);
    sound->setAttribute(programId, other->program);
    PresetManager::Values values;
    const auto& rows = allParams();
    for (size_t row = 0; row < rows.size() && row < other->values.size(); ++row)
        values[rows[row].id] = other->values[row];
    PresetManager::writeValues(*sound, values);
}

AbSounds AbSounds::takeFrom(juce::XmlElement& root, int maxProgram)
{
    AbSounds pair;
    const auto* element = root.getChildByName(kTag);
    if (element == nullptr)
        return pair;
    // Only "B", in either case, selects B; a missing or different letter reads as A.
    pair.bActive = element->getStringAttribute(activeId).trim().equalsIgnoreCase("B");
    if (const auto* sound = element->getChildByName(kSoundTag))
    {
        const auto values = PresetManager::readValues(*sound);
        StoredSound kept;
        // With a maxProgram of 10, "-5" gives 0 and "99" gives 10.
        kept.program = juce::jlimit(0, maxProgram, readLeadingInt(sound->getStringAttribute(programId)));
        for (const auto& row : allParams())
        {
            const auto it = values.find(row.id);
            const float v = it != values.end() && std::isfinite(it->second) ? it->second : row.defaultValue;
            // Pushed once for each row, so the vector matches the table's length and order
            // whatever the state holds.
            kept.values.push_back(juce::jlimit(row.minValue, row.maxValue, v));
        }
        pair.other = std::move(kept);
    }
    // Removes repeated children too, though only the first was read. This deletes what element
    // points to, so it must come after the last use of it.
    while (auto* child = root.getChildByName(kTag))
        root.removeChildElement(child, true);
    return pair;
}

} // namespace talmo
