// "Open preset folder": xdg-open gets the folder's path as its one argument, whatever characters the path
// holds, and none of the editor's descriptors.
#include "PanelTestSupport.h"
#include "ui/panel/OpenFolder.h"
#include "ui/panel/PresetBrowser.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace
{

constexpr int kRecordWaitMs = 5000;

/** Sets an environment variable for the life of the object. */
class ScopedEnv
{
public:
    ScopedEnv(const char* variable, const std::string& value) : name(variable)
    {
        if (const char* old = std::getenv(name))
            previous = old;
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv()
    {
        if (previous)
            setenv(name, previous->c_str(), 1);
        else
            unsetenv(name);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name;
    std::optional<std::string> previous;
};

/** A folder of its own, made the current directory (where a shell would run an injected command). */
class WorkFolder
{
public:
    WorkFolder() : path((fs::temp_directory_path() / "talmo-open-folder-XXXXXX").string())
    {
        made = mkdtemp(path.data()) != nullptr;
        previous = fs::current_path();
        if (made)
            fs::current_path(path);
    }
    ~WorkFolder()
    {
        std::error_code ignored;
        fs::current_path(previous, ignored);
        if (made)
            fs::remove_all(path, ignored);
    }
    WorkFolder(const WorkFolder&) = delete;
    WorkFolder& operator=(const WorkFolder&) = delete;

    fs::path operator/(const std::string& name) const { return fs::path(path) / name; }

    /** Every file named PWNED in the folder, at any depth. */
    std::vector<fs::path> injectedFiles() const
    {
        std::vector<fs::path> found;
        for (const auto& entry : fs::recursive_directory_iterator(path))
            if (entry.path().filename() == "PWNED")
                found.push_back(entry.path());
        return found;
    }

    bool made = false;

private:
    std::string path;
    fs::path previous;
};

/** A stand-in xdg-open first on PATH for the life of the object. It records its arguments, each ended by
    a zero byte, and what each of its open descriptors leads to, then writes the record's name last. */
class FakeXdgOpen
{
public:
    explicit FakeXdgOpen(const fs::path& folder)
        : bin(folder / "bin"), record(folder / "record"), path("PATH", bin.string() + ":" + std::getenv("PATH"))
    {
        fs::create_directories(bin);
        std::ofstream(bin / "xdg-open") << "#!/bin/sh\n"
                                        << "record='" << record.string() << "'\n"
                                        << "find /proc/$$/fd -mindepth 1 -fprintf \"$record.fds\" '%f %l\\n'\n"
                                        << "printf '%s\\0' \"$@\" >\"$record.args\"\n"
                                        << "mv \"$record.args\" \"$record\"\n";
        fs::permissions(bin / "xdg-open", fs::perms::owner_all);
        script = (bin / "xdg-open").string();
    }

    /** The arguments of its call, once it has run (waited for a few seconds). */
    std::optional<std::vector<std::string>> arguments() const
    {
        const auto end = juce::Time::getMillisecondCounter() + static_cast<juce::uint32>(kRecordWaitMs);
        while (!fs::exists(record) && juce::Time::getMillisecondCounter() < end)
            juce::Thread::sleep(5);
        if (!fs::exists(record))
            return std::nullopt;
        std::ifstream in(record, std::ios::binary);
        std::vector<std::string> out;
        for (std::string argument; std::getline(in, argument, '\0');)
            out.push_back(argument);
        return out;
    }

    /** Each open descriptor of the call and its target, but the shell's own one reading the script. */
    std::map<int, std::string> descriptors() const
    {
        std::ifstream in(record.string() + ".fds");
        std::map<int, std::string> out;
        int fd = 0;
        std::string target;
        while (in >> fd && std::getline(in >> std::ws, target))
            if (target != script)
                out[fd] = target;
        return out;
    }

private:
    fs::path bin, record;
    ScopedEnv path;
    std::string script;
};

bool hasNoChild()
{
    return waitpid(-1, nullptr, WNOHANG) < 0 && errno == ECHILD;
}

const std::map<int, std::string> kOnlyDevNull { { 0, "/dev/null" }, { 1, "/dev/null" }, { 2, "/dev/null" } };

struct HomeCase
{
    const char* what;
    const char* homeName;
};

// Each home is one a shell would have run a command from.
const HomeCase kHomes[] = {
    { "a command substitution", "inj-$(touch PWNED)" },
    { "backquotes", "inj-`touch PWNED`" },
    { "a double quote that closes the quoting", "inj-\"; touch PWNED; \"" },
    { "a single quote that closes the quoting", "inj-'; touch PWNED; '" },
    { "a line break and spaces", "inj \n touch PWNED" },
};

} // namespace

TEST(OpenFolder, TheProgramGetsThePathAsItsOneArgumentAndNoneOfOurDescriptors)
{
    for (const auto& row : kHomes)
    {
        SCOPED_TRACE(row.what);
        WorkFolder work;
        ASSERT_TRUE(work.made);
        const FakeXdgOpen fake(work / "fake");
        const fs::path home = work / row.homeName;
        fs::create_directories(home);
        const ScopedEnv homeVariable("HOME", home.string());
        const auto folder = PresetManager::presetFolder();

        ASSERT_TRUE(talmo::panel::openFolder(folder));
        EXPECT_TRUE(hasNoChild()) << "the call returns once the program is started, leaving no child";
        const auto arguments = fake.arguments();
        ASSERT_TRUE(arguments.has_value()) << "xdg-open did not run within " << kRecordWaitMs << " ms";
        EXPECT_EQ(*arguments, std::vector<std::string> { folder.getFullPathName().toStdString() });
        EXPECT_EQ(fake.descriptors(), kOnlyDevNull);
        EXPECT_TRUE(work.injectedFiles().empty());
        EXPECT_TRUE(hasNoChild());
    }
}

TEST(OpenFolder, AProgramMissingFromThePathStartsNothing)
{
    WorkFolder work;
    ASSERT_TRUE(work.made);
    const ScopedEnv path("PATH", (work / "empty").string());
    EXPECT_TRUE(talmo::panel::openFolder(juce::File(juce::String((work / "x").string()))))
        << "the start is detached: a program that is not there is not an error of the call";
    EXPECT_TRUE(hasNoChild());
}

class OpenFolderPanel : public talmo::test::PanelFixture
{
};

TEST_F(OpenFolderPanel, TheMenuItemOpensThePresetFolderWithoutAShell)
{
    WorkFolder work;
    ASSERT_TRUE(work.made);
    const FakeXdgOpen fake(work / "fake");
    const fs::path home = work / "inj-$(touch PWNED)";
    fs::create_directories(home);
    const ScopedEnv homeVariable("HOME", home.string());

    panel().menuChosen(talmo::panel::openFolderItem);
    const auto arguments = fake.arguments();
    ASSERT_TRUE(arguments.has_value()) << "the menu item started no xdg-open within " << kRecordWaitMs << " ms";
    EXPECT_EQ(*arguments, std::vector<std::string> { PresetManager::presetFolder().getFullPathName().toStdString() });
    EXPECT_TRUE(work.injectedFiles().empty());
    EXPECT_TRUE(hasNoChild());
}
