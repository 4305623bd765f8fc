// The bundle's Turtle files depend on the plug-in alone, never on the home of whoever wrote them.
#include "PluginProcessor.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace
{
std::string contentOf(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

/** Sets HOME for the life of the object and puts the previous one back afterwards. */
class HomeFor
{
public:
    explicit HomeFor(const fs::path& home) : previous(std::getenv("HOME"))
    {
        setenv("HOME", home.c_str(), 1);
    }
    ~HomeFor() { setenv("HOME", previous.c_str(), 1); }

private:
    std::string previous;
};

/** Writes the Turtle files for a copy of the plug-in library in its own folder, run with the given HOME. */
bool writeBundle(const fs::path& folder, const fs::path& home)
{
    fs::create_directories(folder);
    const auto library = folder / fs::path(TALMO_LV2_LIBRARY).filename();
    fs::copy_file(TALMO_LV2_LIBRARY, library, fs::copy_options::overwrite_existing);
    const auto command = "env -u XDG_CONFIG_HOME HOME='" + home.string() + "' '" + TALMO_LV2_HELPER + "' '" +
                         library.string() + "'";
    return std::system(command.c_str()) == 0;
}
} // namespace

TEST(Lv2Bundle, ItsFilesAreByteIdenticalWhicheverHomeWroteThem)
{
    const auto root = fs::temp_directory_path() / ("talmo-bundle-" + std::to_string(getpid()));
    const auto emptyHome = root / "empty-home", filledHome = root / "filled-home";
    fs::create_directories(emptyHome);
    fs::create_directories(filledHome);
    {
        const HomeFor home(filledHome);
        TalmoAudioProcessor builder;
        for (int slot = 0; slot < PresetManager::kNumUserSlots; ++slot)
            builder.presetManager.storeUser(slot, "BUILDERS OWN " + juce::String(slot));
        TalmoAudioProcessor reader;
        ASSERT_EQ(reader.presetManager.program(PresetManager::kNumFactory).name, "BUILDERS OWN 0")
            << "the filled bank is one the plug-in reads";
    }

    ASSERT_TRUE(writeBundle(root / "a", emptyHome));
    ASSERT_TRUE(writeBundle(root / "b", filledHome));
    for (const char* name : { "manifest.ttl", "dsp.ttl", "ui.ttl" })
    {
        const auto a = contentOf(root / "a" / name), b = contentOf(root / "b" / name);
        ASSERT_FALSE(a.empty()) << name;
        EXPECT_TRUE(a == b) << name << " differs between the two homes";
        EXPECT_TRUE(a == contentOf(fs::path(TALMO_LV2_BUNDLE) / name)) << name << " differs from the build's";
        EXPECT_EQ(b.find("BUILDERS OWN"), std::string::npos) << name;
    }
    fs::remove_all(root);
}
