#pragma once

#include "ParamTable.h"
#include "PluginProcessor.h"
#include "state/BankFile.h"
#include "state/BankLock.h"
#include "state/FileActions.h"
#include "state/PresetManager.h"
#include "state/XmlFiles.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace talmo::test
{

/** A fresh, empty folder inside the temporary HOME, removed again at the end of the test. */
struct TempFolder
{
    juce::File dir = juce::File::getSpecialLocation(juce::File::userHomeDirectory)
                         .getChildFile("folder-" + juce::Uuid().toString());

    TempFolder() { dir.createDirectory(); }
    ~TempFolder() { dir.deleteRecursively(); }

    juce::File file(const juce::String& name) const { return dir.getChildFile(name); }
    juce::File bank() const { return file(BankFile::kFileName); }

    juce::File write(const juce::String& name, const std::string& bytes) const
    {
        auto f = file(name);
        f.deleteFile();
        f.create();
        f.appendData(bytes.data(), bytes.size());
        return f;
    }

    /** Names of the folder's files, sorted. */
    std::vector<juce::String> names() const
    {
        std::vector<juce::String> result;
        for (const auto& f : dir.findChildFiles(juce::File::findFiles, false))
            result.push_back(f.getFileName());
        std::sort(result.begin(), result.end());
        return result;
    }
};

/** The bank's lock files: the lock, and the file that orders the changes waiting for it. */
inline const std::vector<juce::String> kLockFiles { talmo::BankFile::kLockFileName,
                                                    talmo::BankFile::kLockFileName + juce::String(talmo::BankLock::kTurnSuffix) };

/** kLockFiles and the other names, in the order PresetFolder::names() gives. */
inline std::vector<juce::String> withLockFiles(std::vector<juce::String> names)
{
    names.insert(names.end(), kLockFiles.begin(), kLockFiles.end());
    std::sort(names.begin(), names.end());
    return names;
}

inline std::string bytesOf(const juce::File& f)
{
    juce::MemoryBlock block;
    if (!f.loadFileAsData(block) || block.getSize() == 0)
        return {};
    return std::string(static_cast<const char*>(block.getData()), block.getSize());
}

/** A processor whose parameters a preset manager on an injected folder drives. */
struct Rig
{
    explicit Rig(const juce::File& folder) : manager(processor.apvts, folder) {}

    float plain(const char* id) const
    {
        const auto* p = processor.apvts.getParameter(id);
        return p->convertFrom0to1(p->getValue());
    }

    TalmoAudioProcessor processor;
    PresetManager manager;
};

/** Collects the messages a file action reports. */
struct Messages
{
    std::vector<juce::String> texts;
    fileactions::MessageSink sink()
    {
        return [this](const juce::String& text) { texts.push_back(text); };
    }
};

/** Every parameter at a value inside its range that differs from the table default, with a per-row offset. */
inline PresetManager::Values distinctValues(float fraction)
{
    PresetManager::Values values;
    for (const auto& row : allParams())
    {
        if (row.kind == ParamKind::Float)
            values[row.id] = row.minValue + (row.maxValue - row.minValue) * fraction;
        else
            values[row.id] = row.defaultValue > 0.5f ? 0.0f : row.maxValue;
    }
    return values;
}

inline int filledSlots(const PresetManager& m)
{
    int n = 0;
    for (const auto& slot : m.userSlots)
        n += slot.values.empty() ? 0 : 1;
    return n;
}

} // namespace talmo::test
