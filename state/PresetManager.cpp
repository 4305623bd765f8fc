#include "PresetManager.h"

#include "FactoryPresets.h"
#include "ParamTable.h"

#include <cmath>

namespace
{
juce::String paddedNumber(int n)
{
    return juce::String(n).paddedLeft('0', 3);
}
} // namespace

PresetManager::PresetManager(juce::AudioProcessorValueTreeState& tree, juce::File folder)
    : apvts(tree), factoryPresets(talmo::buildFactoryPresets()), presetFolderPath(std::move(folder)),
      bankFile(presetFolderPath)
{
    for (const auto& row : talmo::allParams())
        params.push_back(apvts.getParameter(row.id));

    userSlots.reserve(kNumUserSlots);
    for (int slot = 0; slot < kNumUserSlots; ++slot)
        userSlots.push_back(emptyUser(slot));

    if (const auto root = bankFile.read())
        readBank(root->getFirstChildElement());
}

juce::File PresetManager::presetFolder()
{
    auto folder = juce::File::getSpecialLocation(juce::File::userApplicationDataDirectory)
                      .getChildFile("QuenvoAudio")
                      .getChildFile("TALMO");
    folder.createDirectory(); // also creates the parent
    return folder;
}

void PresetManager::apply(const Values& values)
{
    const auto& table = talmo::allParams();
    for (size_t row = 0; row < table.size(); ++row)
    {
        auto* param = params[row];
        if (param == nullptr)
            continue;
        float v = table[row].defaultValue;
        const auto it = values.find(table[row].id);
        if (it != values.end() && std::isfinite(it->second))
            v = it->second;
        param->beginChangeGesture();
        param->setValueNotifyingHost(param->convertTo0to1(v));
        param->endChangeGesture();
    }
}

PresetManager::Values PresetManager::snapshot() const
{
    Values values;
    const auto& table = talmo::allParams();
    for (size_t row = 0; row < table.size(); ++row)
        if (const auto* param = params[row])
            values[table[row].id] = param->convertFrom0to1(param->getValue());
    return values;
}

talmo::PresetData PresetManager::emptyUser(int slot)
{
    talmo::PresetData p;
    p.category = "USER";
    p.name = ("EMPTY " + paddedNumber(slot + 1)).toStdString();
    p.isUser = true;
    return p;
}

juce::String PresetManager::cleanName(const juce::String& text, int slot)
{
    const auto kept = text.trim().toUpperCase().retainCharacters("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 -_.#+");
    if (kept.isEmpty())
        return "MY KICK " + paddedNumber(slot + 1);
    return kept.substring(0, 24);
}

void PresetManager::storeUser(int slot, const juce::String& text)
{
    slot = juce::jlimit(0, kNumUserSlots - 1, slot);
    auto& target = userSlots[static_cast<size_t>(slot)];
    target.category = "USER";
    target.name = cleanName(text, slot).toStdString();
    target.values = snapshot();
    target.isUser = true;
    currentIndex = slot + kNumFactory;
    saveUserBank();
}

void PresetManager::deleteUser(int slot)
{
    slot = juce::jlimit(0, kNumUserSlots - 1, slot);
    userSlots[static_cast<size_t>(slot)] = emptyUser(slot);
    if (currentIndex == slot + kNumFactory)
        currentIndex = 0;
    saveUserBank();
}

int PresetManager::firstEmptySlot() const
{
    for (int slot = 0; slot < kNumUserSlots; ++slot)
        if (userSlots[static_cast<size_t>(slot)].values.empty())
            return slot;
    return kNumUserSlots - 1;
}

const talmo::PresetData& PresetManager::program(int index) const
{
    const int k = juce::jlimit(0, kNumPrograms - 1, index);
    if (k >= kNumFactory)
        return userSlots[static_cast<size_t>(k - kNumFactory)];
    return factoryPresets[static_cast<size_t>(k)];
}

void PresetManager::selectProgram(int index)
{
    const int k = juce::jlimit(0, kNumPrograms - 1, index);
    const auto& p = program(k);
    if (k >= kNumFactory && p.values.empty())
        return;
    currentIndex = k;
    apply(p.values);
}

void PresetManager::saveUserBank() const
{
    if (const auto bank = bankXml())
        bankFile.write(*bank);
}
