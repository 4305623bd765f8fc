// A reference that changes while --match reads it, made to change at a known moment: this binary puts its own
// sf_readf_float in front of libsndfile's, which changes the file once just before the first block is read.
#include "RenderTestSupport.h"

#include "AudioFile.h"
#include "CliError.h"
#include "FactoryPresets.h"
#include "SearchSpace.h"
#include "TestKicks.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <sndfile.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>
#include <utility>

namespace
{
/** Done once, at the next block read from any sound file. */
std::function<void()> changeAtNextRead;
} // namespace

// The dynamic linker takes the executable's definition before the shared library's, so the code
// under test, which runs in this same process, calls this one. The signature has to stay exactly
// libsndfile's, with C linkage, or reads would go straight to the library and the hook would stay
// set.
extern "C" sf_count_t sf_readf_float(SNDFILE* file, float* samples, sf_count_t frames)
{
    using Read = sf_count_t (*)(SNDFILE*, float*, sf_count_t);
    // RTLD_NEXT finds the definition after this one in the search order. Calling sf_readf_float by
    // name here would recurse without end.
    static const auto libraryRead = reinterpret_cast<Read>(dlsym(RTLD_NEXT, "sf_readf_float"));
    // The hook is emptied before it runs, so later blocks are read undisturbed and a test can tell
    // from the null hook that a read took place.
    if (const auto change = std::exchange(changeAtNextRead, nullptr))
        change();
    return libraryRead(file, samples, frames);
}

namespace
{
using namespace talmo::cli;
using namespace talmo::cli::test;

constexpr int kRate = 32000;
constexpr const char* kChanged = "changed while it was read; read it again when it is complete";

// Append mode leaves the header and the samples already there alone; the file just grows by 4096
// zero bytes.
void append(const std::string& path)
{
    if (FILE* f = std::fopen(path.c_str(), "ab"))
    {
        const std::string more(4096, '\0');
        std::fwrite(more.data(), 1, more.size(), f);
        std::fclose(f);
    }
}

// After the rename the path leads to another file, while a descriptor opened earlier still reads
// the old one, whose size and content have not changed.
void replaceWithCopy(const std::string& path)
{
    const auto copy = path + ".new";
    juce::File(path).copyFileTo(juce::File(copy));
    std::rename(copy.c_str(), path.c_str());
}

// Content, size and access time stay as they are. The step is a whole second, so it does not
// depend on the file system keeping fractions of one.
void touchLater(const std::string& path)
{
    struct stat s {};
    ::stat(path.c_str(), &s);
    const timespec times[2] = { s.st_atim, { s.st_mtim.tv_sec + 1, s.st_mtim.tv_nsec } };
    utimensat(AT_FDCWD, path.c_str(), times, 0);
}

// The header still promises the full number of samples, but the second half of the bytes is gone.
void cutInHalf(const std::string& path)
{
    struct stat s {};
    ::stat(path.c_str(), &s);
    truncate(path.c_str(), s.st_size / 2);
}
} // namespace

TEST(ChangingReference, AFileChangedWhileItIsReadIsRefusedWithExitOneAndNothingWritten)
{
    const struct
    {
        const char* what;
        void (*change)(const std::string& path);
    } cases[] = {
        { "appended to, as a file still being written", append },
        { "replaced by a copy renamed over it", replaceWithCopy },
        { "rewritten in place: the same size, a later time", touchLater },
        { "cut short", cutInHalf },
    };
    const auto kick = talmo::match::kicks::renderKick(
        talmo::match::paramsOf(talmo::buildFactoryPresets()[12].values), kRate, 1.0);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const ScratchFolder scratch;
        const auto reference = scratch.path("reference.wav");
        ASSERT_TRUE(talmo::match::kicks::writeWav(reference, kick, kRate));
        // Set after the WAV is written, so that the tool's own read triggers it. The lambda holds
        // references to `c` and `reference`, which outlive the run.
        changeAtNextRead = [&] { c.change(reference); };
        const auto run = runTool({ "--match", reference, "-o", scratch.path("m.wav"), "--save-preset",
                                   scratch.path("m.talmopreset") }, 2);
        EXPECT_EQ(changeAtNextRead, nullptr) << "the file was not read";
        EXPECT_EQ(run.code, kExitFailure) << run.err;
        EXPECT_EQ(run.err, "talmo-render: --match: '" + reference + "' " + kChanged + "\n");
        EXPECT_FALSE(scratch.file("m.wav").exists());
        EXPECT_FALSE(scratch.file("m.talmopreset").exists());
    }

    // The same read of a file left alone gives every sample.
    const ScratchFolder scratch;
    const auto reference = scratch.path("reference.wav");
    ASSERT_TRUE(talmo::match::kicks::writeWav(reference, kick, kRate));
    // An empty lambda still makes a non-empty std::function, so finding null afterwards proves
    // that this read also passed through the replacement.
    changeAtNextRead = [] {};
    const auto audio = talmo::match::readAudioFile(reference);
    EXPECT_EQ(changeAtNextRead, nullptr);
    EXPECT_EQ(audio.samples.size(), kick.size());
}
