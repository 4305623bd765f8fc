// The value attributes and the bank element shared by the bank file, bank files and preset files.
#include "PresetManager.h"

#include "AttributeNumbers.h"
#include "ParamTable.h"

namespace
{
const juce::String kValuePrefix = "p_";
}

void PresetManager::writeValues(juce::XmlElement& element, const Values& values)
{
    // setAttribute(double) prints with the framework's XML number format: 48000.0, 0.550000011920929
    for (const auto& [id, value] : values)
        element.setAttribute(kValuePrefix + juce::String::fromUTF8(id.c_str()), static_cast<double>(value));
}

PresetManager::Values PresetManager::readValues(const juce::XmlElement& element)
{
    Values values;
    for (int i = 0; i < element.getNumAttributes(); ++i)
    {
        const auto& name = element.getAttributeName(i);
        if (!name.startsWith(kValuePrefix))
            continue;
        const auto* row = talmo::findParam(name.toRawUTF8() + kValuePrefix.length());
        if (row == nullptr)
            continue;
        if (const auto value = talmo::readFiniteFloat(element.getAttributeValue(i)))
            values[row->id] = *value; // a non-finite number counts as absent
    }
    return values;
}

std::unique_ptr<juce::XmlElement> PresetManager::bankXml() const
{
    auto root = std::make_unique<juce::XmlElement>(talmo::BankFile::kRootTag);
    for (int slot = 0; slot < kNumUserSlots; ++slot)
    {
        const auto& p = userSlots[static_cast<size_t>(slot)];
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
    for (const auto* child = firstChild; child != nullptr; child = child->getNextElement())
    {
        if (!child->hasAttribute("slot"))
            continue;
        const int slot = talmo::readLeadingInt(child->getStringAttribute("slot"));
        if (slot < 0 || slot >= kNumUserSlots)
            continue;
        auto values = readValues(*child);
        if (values.empty())
            continue; // holds no known value: it would only empty a slot under a new name
        auto& target = userSlots[static_cast<size_t>(slot)];
        target.category = "USER";
        target.name = cleanName(child->getStringAttribute("name"), slot).toStdString();
        target.values = std::move(values);
        target.isUser = true;
    }
}
