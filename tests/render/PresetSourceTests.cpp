#include "RenderTestSupport.h"

#include "CliError.h"
#include "FactoryPresets.h"
#include "state/PresetManager.h"

#include <gtest/gtest.h>

using namespace talmo::cli;
using namespace talmo::cli::test;

namespace
{
const auto kFactory = talmo::buildFactoryPresets();

std::string bytesOf(const juce::File& f)
{
    juce::MemoryBlock block;
    f.loadFileAsData(block);
    return { static_cast<const char*>(block.getData()), block.getSize() };
}

std::string renderBytes(std::vector<std::string> args, const ScratchFolder& scratch, const std::string& name)
{
    args.insert(args.end(), { "--bits", "32f", "-o", scratch.path(name) });
    const auto run = runTool(args);
    EXPECT_EQ(run.code, kExitOk) << run.err;
    return bytesOf(scratch.file(name));
}
} // namespace

TEST(PresetSource, UserSlotsComeFromTheUserBank)
{
    constexpr int kSlot = 3, kSourceProgram = 5;
    const UserBank bank({ { kSlot, "TEST KICK", kFactory[kSourceProgram].values } });
    const ScratchFolder scratch;
    const auto fromSlot = renderBytes({ "--preset", std::to_string(100 + kSlot) }, scratch, "slot.wav");
    EXPECT_TRUE(fromSlot == renderBytes({ "--preset", std::to_string(kSourceProgram) }, scratch, "factory.wav"));
    EXPECT_TRUE(fromSlot == renderBytes({ "--preset", "user / test kick" }, scratch, "named.wav"));

    const auto empty = runTool({ "--preset", std::to_string(100 + kSlot + 1), "-o", scratch.path("e.wav") });
    EXPECT_EQ(empty.code, kExitUsage);
    EXPECT_NE(empty.err.find("is an empty user slot"), std::string::npos) << empty.err;
    EXPECT_FALSE(scratch.file("e.wav").exists());
}

TEST(PresetSource, PresetFilesPlayLikeTheProgramTheyWereSavedFrom)
{
    constexpr int kProgram = 7;
    const ScratchFolder scratch;
    juce::XmlElement root("TalmoPreset");
    root.setAttribute("name", juce::String(kFactory[kProgram].displayName()));
    PresetManager::writeValues(root, kFactory[kProgram].values);
    ASSERT_TRUE(root.writeTo(scratch.file("p.talmopreset")));

    EXPECT_TRUE(renderBytes({ "--preset-file", scratch.path("p.talmopreset") }, scratch, "file.wav") ==
                renderBytes({ "--preset", std::to_string(kProgram) }, scratch, "program.wav"));

    struct Bad
    {
        const char* text;
        const char* says;
    };
    for (const Bad& bad : { Bad { "not xml at all", "could not be read" },
                            Bad { "<TalmoUserBank/>", "could not be read" },
                            Bad { "<TalmoPreset name=\"X\" p_nothing=\"1\"/>", "holds no parameter value" } })
    {
        SCOPED_TRACE(bad.text);
        ASSERT_TRUE(scratch.file("bad.talmopreset").replaceWithText(bad.text));
        const auto run = runTool({ "--preset-file", scratch.path("bad.talmopreset"), "-o", scratch.path("bad.wav") });
        EXPECT_EQ(run.code, kExitFailure);
        EXPECT_NE(run.err.find(bad.says), std::string::npos) << run.err;
        EXPECT_FALSE(scratch.file("bad.wav").exists());
    }
}
