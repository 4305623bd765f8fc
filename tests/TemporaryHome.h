#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

namespace talmo::test
{

/** Points HOME at a fresh temporary folder for the life of the object, so no test touches the user's own
    preset folder or settings; the folder is removed afterwards. */
class TemporaryHome
{
public:
    explicit TemporaryHome(const char* tag)
        : path((std::filesystem::temp_directory_path() / (std::string(tag) + "-XXXXXX")).string())
    {
        made = mkdtemp(path.data()) != nullptr && setenv("HOME", path.c_str(), 1) == 0;
        unsetenv("XDG_CONFIG_HOME");
    }

    ~TemporaryHome()
    {
        std::error_code ignored;
        if (made)
            std::filesystem::remove_all(path, ignored);
    }

    TemporaryHome(const TemporaryHome&) = delete;
    TemporaryHome& operator=(const TemporaryHome&) = delete;

    bool ok() const { return made; }
    std::filesystem::path folder() const { return path; }

private:
    std::string path;
    bool made = false;
};

} // namespace talmo::test
