#pragma once

#include "BankLock.h"

#include <juce_core/juce_core.h>

#include <memory>

namespace talmo
{

/** The user bank file "user_presets.xml" in a preset folder, shared by every instance of the user. A change
    reads it again and writes it whole while holding the lock of the lock file beside it. A file that exists but
    cannot be read as a bank is moved aside, to a name that is not yet taken, before the next write, so the
    write never destroys something the user made. */
class BankFile
{
public:
    static constexpr const char* kFileName = "user_presets.xml";
    static constexpr const char* kRootTag = "TalmoUserBank";
    static constexpr const char* kLockFileName = ".user_presets.xml.lock";

    explicit BankFile(juce::File folder);

    const juce::File& file() const { return bankFile; }

    /** The bank root when the file exists, is a file and parses to a root tagged kRootTag (any letter case);
        otherwise null, and an existing unreadable file is marked to be kept. */
    std::unique_ptr<juce::XmlElement> read();

    /** The lock every change of the bank holds from its read to its write; creates the folder when missing.
        Not held when another process kept it for waitMs or the lock file cannot be opened. */
    BankLock lock(int waitMs = BankLock::kWaitMs) const;

    /** Moves a file marked by read() aside (once), then writes the document over the bank file. Creates the
        folder when missing. False when nothing was written; a file that could not be moved aside is then
        left in place. */
    bool write(const juce::XmlElement& bank);

    /** Where an unreadable file is kept: "user_presets unreadable.xml" beside it, or the next free name. */
    juce::File nextKeptCopy() const;

private:
    juce::File folder;
    juce::File bankFile;
    bool keepBeforeWrite = false;
};

} // namespace talmo
