#include "XmlFiles.h"

#include "XmlGuard.h"

#include <cerrno>
#include <fcntl.h>
#include <set>
#include <unistd.h>

namespace talmo
{

namespace
{
/** Whether an element or any element inside it repeats an attribute name. XML forbids it, and the readers
    would disagree about which one counts: attribute lookups see the first, the parameter tree the last. */
bool repeatsAnAttribute(const juce::XmlElement& element)
{
    std::set<juce::String> names;
    for (int i = 0; i < element.getNumAttributes(); ++i)
        if (!names.insert(element.getAttributeName(i)).second)
            return true;
    for (const auto* child : element.getChildIterator())
        if (repeatsAnAttribute(*child))
            return true;
    return false;
}

/** Writes all the bytes to a new file and syncs it. A short write (a full disk, a file size limit) counts as a
    failure: the framework's file stream takes one for success and would let a cut document replace the file. */
bool writeNewFile(const juce::File& file, const void* data, size_t size)
{
    const int fd = ::open(file.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const auto* bytes = static_cast<const char*>(data);
    bool ok = true;
    while (ok && size > 0)
    {
        const ssize_t written = ::write(fd, bytes, size);
        if (written > 0)
        {
            bytes += written;
            size -= static_cast<size_t>(written);
        }
        else
            ok = written < 0 && errno == EINTR;
    }
    ok = ok && ::fsync(fd) == 0;
    return ::close(fd) == 0 && ok;
}
} // namespace

std::unique_ptr<juce::XmlElement> parseXmlText(const juce::String& text)
{
    if (!isSafeToParse(text))
        return nullptr;
    juce::XmlDocument document(text); // made from text, so it has no source for external entities
    auto root = document.getDocumentElement();
    if (root != nullptr && repeatsAnAttribute(*root))
        return nullptr;
    return root;
}

std::unique_ptr<juce::XmlElement> parseXmlBytes(const std::string& bytes)
{
    return parseXmlText(textFromBytes(bytes.data(), bytes.size()));
}

std::unique_ptr<juce::XmlElement> loadXmlFile(const juce::File& file, size_t maxBytes, ReadFailure* failure)
{
    const auto read = readRegularFile(file, maxBytes);
    if (failure != nullptr)
        *failure = read.failure;
    if (!read.ok())
        return nullptr;
    return parseXmlBytes(read.bytes);
}

bool writeXmlFile(const juce::XmlElement& xml, const juce::File& target)
{
    juce::MemoryOutputStream text;
    xml.writeTo(text, juce::XmlElement::TextFormat());
    const juce::TemporaryFile temporary(target); // beside the target; removed again unless it replaced it
    return writeNewFile(temporary.getFile(), text.getData(), text.getDataSize())
           && temporary.overwriteTargetFileWithTemporary();
}

} // namespace talmo
