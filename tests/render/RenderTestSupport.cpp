#include "RenderTestSupport.h"

#include "state/PresetManager.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>

namespace talmo::cli::test
{

std::string scratchHome()
{
    static const auto home = [] {
        auto f = juce::File::getSpecialLocation(juce::File::tempDirectory)
                     .getNonexistentChildFile("talmo-render-tests", "", false);
        f.createDirectory();
        return f.getFullPathName().toStdString();
    }();
    return home;
}

ScratchFolder::ScratchFolder()
    : folder(juce::File(juce::String(scratchHome())).getNonexistentChildFile("case", "", false))
{
    folder.createDirectory();
}

ScratchFolder::~ScratchFolder()
{
    folder.deleteRecursively();
}

UserBank::UserBank(const std::vector<Slot>& slots)
    : file(PresetManager::presetFolder().getChildFile("user_presets.xml"))
{
    juce::XmlElement root("TalmoUserBank");
    for (const auto& s : slots)
    {
        auto* child = root.createNewChildElement("Preset");
        child->setAttribute("slot", s.slot);
        child->setAttribute("name", juce::String(s.name));
        PresetManager::writeValues(*child, s.values);
    }
    root.writeTo(file);
}

UserBank::~UserBank()
{
    file.deleteFile();
}

Run runTool(const std::vector<std::string>& args, int threads)
{
    Run run;
    std::ostringstream out, err;
    CommandIo io { out, err,
                   [&](const void* data, size_t size) {
                       run.stdoutBytes.append(static_cast<const char*>(data), size);
                       return true;
                   },
                   false, nullptr, threads };
    run.code = runCommand(args, io);
    run.out = out.str();
    run.err = err.str();
    return run;
}

std::vector<std::vector<float>> readWav(const juce::File& file, double* rate, int* bits)
{
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader(wav.createReaderFor(new juce::FileInputStream(file), true));
    if (reader == nullptr)
        return {};
    juce::AudioBuffer<float> buffer(static_cast<int>(reader->numChannels), static_cast<int>(reader->lengthInSamples));
    reader->read(&buffer, 0, buffer.getNumSamples(), 0, true, true);
    if (rate != nullptr)
        *rate = reader->sampleRate;
    if (bits != nullptr)
        *bits = static_cast<int>(reader->bitsPerSample);
    std::vector<std::vector<float>> channels;
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        channels.emplace_back(buffer.getReadPointer(c), buffer.getReadPointer(c) + buffer.getNumSamples());
    return channels;
}

} // namespace talmo::cli::test
