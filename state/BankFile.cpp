/*
 * Reads and writes the user bank as a whole XML document. A read that finds something other than a
 * bank sets a flag, and the next write acts on it by first moving the file aside. The lock is
 * separate: neither read nor write takes it, so the caller holds it across both.
 */
#include "BankFile.h"

#include "KeptCopy.h"
#include "XmlFiles.h"

namespace talmo
{

BankFile::BankFile(juce::File presetFolder)
    : folder(std::move(presetFolder)), bankFile(folder.getChildFile(kFileName))
{
}

std::unique_ptr<juce::XmlElement> BankFile::read()
{
    ReadFailure failure = ReadFailure::none;
    auto root = loadXmlFile(bankFile, kMaxBankFileBytes, &failure);
    if (failure == ReadFailure::missing)
        return nullptr;
    if (root != nullptr && root->getTagName().equalsIgnoreCase(kRootTag))
        return root;
    keepBeforeWrite = true;
    return nullptr;
}

BankLock BankFile::lock(int waitMs) const
{
    folder.createDirectory();
    return BankLock(folder.getChildFile(kLockFileName), waitMs);
}

juce::File BankFile::nextKeptCopy() const
{
    return talmo::nextKeptCopy(bankFile);
}

bool BankFile::write(const juce::XmlElement& bank)
{
    folder.createDirectory();
    if (keepBeforeWrite)
    {
        if (bankFile.existsAsFile() && !bankFile.moveFileTo(nextKeptCopy()))
            return false;
        // Cleared only once the move has succeeded, so after a failed one the next write tries
        // again.
        keepBeforeWrite = false;
    }
    return writeXmlFile(bank, bankFile);
}

} // namespace talmo
