// The value attributes and the bank element shared by the bank file, bank files and preset files.
#include "PresetManager.h"

#include "AttributeNumbers.h"
#include "ParamTable.h"
#include "XmlNumber.h"

#include <algorithm>
#include <string_view>
#include <unordered_set>
#include <utility>

namespace
{
// Sets value attributes apart from others on the same element, such as "slot" and "name". Both
// readers step over it by its length in characters applied to a UTF-8 byte pointer, so it must
// stay plain ASCII.
const juce::String kValuePrefix = "p_";

/** The value attribute name of every parameter, in the byte order of the IDs (the order of a value map). */
const std::vector<std::pair<std::string, juce::Identifier>>& valueNames()
{
    // Built once, on the first call, so later writes reuse the finished identifiers instead of
    // joining prefix and ID again.
    static const auto names = [] {
        std::vector<std::pair<std::string, juce::Identifier>> list;
        for (const auto& row : talmo::allParams())
            list.emplace_back(row.id, kValuePrefix + row.id);
        // The forward-only pass in writeValues depends on this order; an unsorted list would make
        // it miss cached names.
        std::sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        return list;
    }();
    return names;
}
/** Every parameter ID, for exact, case-sensitive lookup. */
const std::unordered_set<std::string_view>& parameterIds()
{
    static const auto ids = [] {
        // The set holds views, not copies, so the characters behind each row.id must stay valid
        // until the program ends.
        std::unordered_set<std::string_view> set;
        for (const auto& row : talmo::allParams())
            set.insert(row.id);
        return set;
    }();
    return ids;
}
} // namespace

// An ID that the parameter table lacks is still written, under a name built on the spot, though
// readValues will skip it when the element is read back.
void PresetManager::writeValues(juce::XmlElement& element, const Values& values)
{
    // Both lists are in ID byte order, so one pass pairs each entry with its cached attribute name.
    const auto& names = valueNames();
    auto name = names.begin();
    for (const auto& [id, value] : values)
    {
        // The cursor never moves back. With names a, c, d and values b, d it stops at c for b,
        // finds no match, then moves on to d.
        while (name != names.end() && name->first < id)
            ++name;
        const auto text = talmo::xmlNumber(static_cast<double>(value)); // 48000.0, 0.550000011920929
        if (name != names.end() && name->first == id)
            element.setAttribute(name->second, text);
        else
            element.setAttribute(kValuePrefix + juce::String::fromUTF8(id.c_str()), text);
    }
}

// Parameters that are missing or unknown get no entry and no default here, so the result can be
// empty, which readBank takes as a reason to skip the element.
PresetManager::Values PresetManager::readValues(const juce::XmlElement& element)
{
    const auto& ids = parameterIds();
    Values values;
    const int count = element.getNumAttributes();
    for (int i = 0; i < count; ++i)
    {
        const auto& name = element.getAttributeName(i);
        if (!name.startsWith(kValuePrefix))
            continue;
        // For "p_abc" the view covers "abc" inside the attribute's own text. It serves only for
        // the lookup; the stored key is copied from the set's entry.
        const auto id = ids.find(std::string_view(name.toRawUTF8() + kValuePrefix.length()));
        if (id == ids.end())
            continue;
        if (const auto value = talmo::readFiniteFloat(element.getAttributeValue(i)))
            values[std::string(*id)] = *value; // a non-finite number counts as absent
    }
    return values;
}

// Keeps the text as it stands in the document and in attribute order, so values that readValues
// would drop as non-finite still appear.
std::vector<std::pair<std::string, juce::String>> PresetManager::valueTexts(const juce::XmlElement& element)
{
    const auto& ids = parameterIds();
    std::vector<std::pair<std::string, juce::String>> texts;
    for (int i = 0; i < element.getNumAttributes(); ++i)
    {
        const auto& name = element.getAttributeName(i);
        if (!name.startsWith(kValuePrefix))
            continue;
        const auto id = ids.find(std::string_view(name.toRawUTF8() + kValuePrefix.length()));
        if (id != ids.end())
            texts.emplace_back(std::string(*id), element.getAttributeValue(i));
    }
    return texts;
}

std::unique_ptr<juce::XmlElement> PresetManager::bankXml() const
{
    return bankXml(userSlots);
}

// Empty slots are left out and each child carries its zero-based index, so gaps survive: with only
// slots 0 and 5 filled, two children are written, numbered 0 and 5.
std::unique_ptr<juce::XmlElement> PresetManager::bankXml(const Slots& slots)
{
    auto root = std::make_unique<juce::XmlElement>(talmo::BankFile::kRootTag);
    for (int slot = 0; slot < kNumUserSlots; ++slot)
    {
        const auto& p = slots[static_cast<size_t>(slot)];
        if (p.values.empty())
            continue;
        auto* child = root->createNewChildElement("Preset");
        child->setAttribute("slot", slot);
        child->setAttribute("name", juce::String::fromUTF8(p.name.c_str()));
        writeValues(*child, p.values);
    }
    return root;
}

void PresetManager::readBank(const juce::XmlElement* firstChild)
{
    readBank(userSlots, firstChild);
}

// Slots that no element names keep their contents, and when two usable elements name the same slot
// the later one wins. Element tags are not checked, and a null firstChild changes nothing.
void PresetManager::readBank(Slots& slots, const juce::XmlElement* firstChild)
{
    for (const auto* child = firstChild; child != nullptr; child = child->getNextElement())
    {
        if (!child->hasAttribute("slot"))
            continue;
        // The number comes from the document and becomes an array index, so -1 or kNumUserSlots
        // must be turned away before the slot is touched.
        const int slot = talmo::readLeadingInt(child->getStringAttribute("slot"));
        if (slot < 0 || slot >= kNumUserSlots)
            continue;
        auto values = readValues(*child);
        if (values.empty())
            continue; // holds no known value: it would only empty a slot under a new name
        // The new map replaces the old one whole, so a value the slot held before does not linger
        // when the element lacks it.
        auto& target = slots[static_cast<size_t>(slot)];
        target.category = "USER";
        target.name = cleanName(child->getStringAttribute("name"), slot).toStdString();
        target.values = std::move(values);
        target.isUser = true;
    }
}
