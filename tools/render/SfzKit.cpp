#include "SfzKit.h"

#include "NoteNames.h"

namespace talmo::cli
{

std::string SfzKit::text(const std::string& title, const std::vector<std::string>& sampleFiles)
{
    std::string sfz = "// " + title + ": one kick per key from C1\n\n<group>\nloop_mode=one_shot\namp_veltrack=0\n\n";
    int key = kFirstKey;
    for (const auto& file : sampleFiles)
    {
        // sample= goes last on the line, so names with spaces read whole.
        sfz += "// " + noteName(key) + "\n<region> key=" + std::to_string(key) + " sample=" + file + "\n";
        ++key;
    }
    return sfz;
}

} // namespace talmo::cli
