/*
 * Decodes a sound file through libsndfile block by block, averaging the interleaved channels of
 * each frame into one float. A stamp of the file is taken before opening and again after the last
 * read, and the samples are returned only if the two agree. Each check that fails along the way
 * throws an InputProblem through one helper. Rate conversion is a separate step that works on
 * samples alone.
 */
#include "AudioFile.h"

#include "InputProblem.h"

#include <sndfile.h>
#include <soxr.h>
#include <sys/stat.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <memory>

namespace talmo::match
{

namespace
{
constexpr sf_count_t kReadFrames = 65536;

struct FileStamp
{
    bool exists = false;
    bool regular = false;
    unsigned long long device = 0, inode = 0;
    long long size = 0, modifiedNs = 0;

    static FileStamp of(const std::string& path)
    {
        struct stat s {};
        FileStamp f;
        // The stamp stays all zero with exists false, and errno keeps the reason from stat, which
        // readAudioFile puts in its message; no other system call may come in between.
        if (::stat(path.c_str(), &s) != 0)
            return f;
        f.exists = true;
        f.regular = S_ISREG(s.st_mode);
        f.device = s.st_dev;
        f.inode = s.st_ino;
        f.size = s.st_size;
        f.modifiedNs = static_cast<long long>(s.st_mtim.tv_sec) * 1000000000LL + s.st_mtim.tv_nsec;
        return f;
    }

    // A file removed since the first stamp has exists false in the second, so it counts as changed
    // too.
    bool same(const FileStamp& o) const
    {
        return exists == o.exists && device == o.device && inode == o.inode && size == o.size &&
               modifiedNs == o.modifiedNs;
    }
};

[[noreturn]] void unreadable(const std::string& path, const std::string& why)
{
    throw InputProblem(InputProblem::Kind::Unreadable, "'" + path + "' " + why);
}
} // namespace

MonoAudio readAudioFile(const std::string& path)
{
    const auto before = FileStamp::of(path);
    if (!before.exists)
        unreadable(path, std::string("cannot be read (") + std::strerror(errno) + ")");
    if (!before.regular)
        unreadable(path, "is not a file");

    SF_INFO info {};
    const std::unique_ptr<SNDFILE, int (*)(SNDFILE*)> file(sf_open(path.c_str(), SFM_READ, &info), sf_close);
    // No handle exists after a failed open, so the library's error text is asked for with a null
    // one.
    if (!file)
        unreadable(path, std::string("is not audio that can be read (") + sf_strerror(nullptr) + ")");
    if (info.channels < 1 || info.samplerate < 1)
        unreadable(path, "holds no audio channel");

    MonoAudio audio;
    audio.sampleRate = info.samplerate;
    std::vector<float> block(static_cast<size_t>(kReadFrames * info.channels));
    for (;;)
    {
        const sf_count_t got = sf_readf_float(file.get(), block.data(), kReadFrames);
        // Zero or less ends the loop both at the end of the file and on a decoding error; sf_error
        // tells them apart below.
        if (got <= 0)
            break;
        for (sf_count_t i = 0; i < got; ++i)
        {
            // Dividing by the channel count keeps the average within the range of the channels:
            // 0.8 and 0.2 give 0.5.
            double sum = 0;
            for (int c = 0; c < info.channels; ++c)
                sum += block[static_cast<size_t>(i * info.channels + c)];
            audio.samples.push_back(static_cast<float>(sum / info.channels));
        }
    }
    if (sf_error(file.get()) != SF_ERR_NO_ERROR)
        unreadable(path, std::string("could not be read to its end (") + sf_strerror(file.get()) + ")");

    // A header may give no usable length, shown as SF_COUNT_MAX or a negative count; then only the
    // stamps can reveal a change.
    const bool lengthAgrees = info.frames == SF_COUNT_MAX || info.frames < 0 ||
                              static_cast<sf_count_t>(audio.samples.size()) == info.frames;
    if (!lengthAgrees || !before.same(FileStamp::of(path)))
        unreadable(path, "changed while it was read; read it again when it is complete");
    for (const float x : audio.samples)
        if (!std::isfinite(x))
            unreadable(path, "holds samples that are not numbers");
    return audio;
}

std::vector<float> resampled(const std::vector<float>& samples, int fromRate, int toRate)
{
    if (fromRate == toRate || samples.empty())
        return samples;
    const double ratio = static_cast<double>(toRate) / fromRate;
    // Rounds the expected length up and leaves 16 samples to spare: 1000 samples from 44100 to
    // 48000 Hz give 1089 + 16 = 1105. The resize below cuts this to the count soxr wrote.
    std::vector<float> out(static_cast<size_t>(std::ceil(samples.size() * ratio)) + 16);
    size_t done = 0;
    const auto quality = soxr_quality_spec(SOXR_HQ, 0);
    const auto io = soxr_io_spec(SOXR_FLOAT32_I, SOXR_FLOAT32_I);
    soxr_oneshot(fromRate, toRate, 1, samples.data(), samples.size(), nullptr, out.data(), out.size(), &done, &io,
                 &quality, nullptr);
    out.resize(done);
    return out;
}

} // namespace talmo::match
