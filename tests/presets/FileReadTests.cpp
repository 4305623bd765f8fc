// Bytes into the program: what stands at a path is read only when it is a regular file within its limit, text
// is decoded inside the bytes given, and a base-64 block is sized only from a count its text can hold.
#include "PresetTestSupport.h"
#include "state/Base64Block.h"
#include "state/FileRead.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

using namespace talmo;
using namespace talmo::test;

namespace
{
// describe() puts the limit into its text, so the expected "1 KB" below depends on this value.
constexpr size_t kLimit = 1024;
constexpr uid_t kNobody = 65534;

struct PathCase
{
    const char* what;
    // Returns the path to read, which need not be the one it created: two cases return a path
    // where nothing stands.
    std::function<juce::File(const TempFolder&)> make;
    ReadFailure failure;
    const char* description;
};
} // namespace

TEST(ReadRegularFile, OnlyARegularFileWithinTheLimitIsRead)
{
    // The limit is inclusive: 1024 bytes are read and 1025 refused. A link is judged by what it
    // points to, so the link to a file is read and the one to /dev/zero is not.
    const std::vector<PathCase> cases = {
        { "regular file", [](const TempFolder& f) { return f.write("a", "<x/>"); }, ReadFailure::none, "" },
        { "empty file", [](const TempFolder& f) { return f.write("a", ""); }, ReadFailure::none, "" },
        { "exactly the limit", [](const TempFolder& f) { return f.write("a", std::string(kLimit, 'x')); },
          ReadFailure::none, "" },
        { "one byte over", [](const TempFolder& f) { return f.write("a", std::string(kLimit + 1, 'x')); },
          ReadFailure::tooLarge, "is larger than 1 KB" },
        { "missing", [](const TempFolder& f) { return f.file("none"); }, ReadFailure::missing, "no such file" },
        { "below a file", [](const TempFolder& f) { return f.write("a", "x").getChildFile("b"); },
          ReadFailure::missing, "no such file" },
        { "folder", [](const TempFolder& f) { return f.dir; }, ReadFailure::folder, "is a folder, not a file" },
        { "FIFO without a writer",
          [](const TempFolder& f) {
              // Opening a FIFO for reading normally blocks until a writer opens it, so a plain
              // open would hang here.
              const auto fifo = f.file("fifo");
              ::mkfifo(fifo.getFullPathName().toRawUTF8(), 0600);
              return fifo;
          },
          ReadFailure::notRegular, "is not a regular file" },
        { "symbolic link to /dev/zero",
          [](const TempFolder& f) {
              const auto link = f.file("zero");
              // /dev/zero reports no end, so it has to be refused by its kind; reading until the
              // end would not stop.
              juce::File("/dev/zero").createSymbolicLink(link, true);
              return link;
          },
          ReadFailure::notRegular, "is not a regular file" },
        { "symbolic link to a file",
          [](const TempFolder& f) {
              const auto link = f.file("link");
              f.write("target", "<x/>").createSymbolicLink(link, true);
              return link;
          },
          ReadFailure::none, "" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A new folder per case, since several cases create the same name "a".
        TempFolder folder;
        const auto file = c.make(folder);
        const auto read = readRegularFile(file, kLimit);
        EXPECT_EQ(read.failure, c.failure);
        EXPECT_EQ(describe(read, kLimit), c.description);
        if (read.ok())
            EXPECT_EQ(read.bytes, bytesOf(file));
        else
            EXPECT_TRUE(read.bytes.empty());
    }
}

TEST(ReadRegularFile, AFileThatCannotBeOpenedSaysWhy)
{
    TempFolder folder;
    const auto file = folder.write("locked", "<x/>");
    ::chmod(file.getFullPathName().toRawUTF8(), 0);
    // Root opens any file: as root, the read runs in a child that has become nobody.
    const bool asNobody = ::geteuid() == 0;
    // Without root there is no fork: child is 0, so the branch below runs in the test process
    // itself and returns from the test.
    const pid_t child = asNobody ? ::fork() : 0;
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        // The group goes first, because a process that has given up root may no longer change it.
        // Status 2 tells the parent that the switch failed, which skips the test instead of
        // failing it.
        if (asNobody && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0))
            ::_exit(2);
        const auto read = readRegularFile(file, kLimit);
        const bool said = read.failure == ReadFailure::unreadable && describe(read, kLimit) == "permission denied";
        // A gtest failure recorded in the child would be lost to the parent, so the result travels
        // as the exit status. _exit also runs no destructors, which leaves the folder to the
        // parent.
        if (asNobody)
            ::_exit(said ? 0 : 1);
        EXPECT_TRUE(said) << describe(read, kLimit);
        return;
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // A child killed by a signal has no exit status to read.
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 2)
        GTEST_SKIP() << "this machine refuses the change to nobody";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "not refused as unreadable with \"permission denied\"";
}

TEST(TextFromBytes, DecodesOnlyTheBytesGiven)
{
    struct Case
    {
        const char* what;
        std::string bytes;
        juce::String text;
    };
    // Literals with zero bytes carry an explicit length, or they would end at the first zero. The
    // UTF-16 little-endian literal is split in two because the hex escape would otherwise take the
    // letter a as another digit. Bytes that are not valid UTF-8 fall back to Windows-1252: the
    // overlong C0 BC becomes two ordinary characters instead of an opening bracket, so it can't
    // turn into markup.
    const std::vector<Case> cases = {
        { "UTF-8 byte-order mark alone", "\xEF\xBB\xBF", "" },
        { "UTF-8 after its mark", "\xEF\xBB\xBF<a/>", "<a/>" },
        { "UTF-16 little-endian mark alone", "\xFF\xFE", "" },
        { "UTF-16 big-endian with an odd byte", std::string("\xFE\xFF\x00\x41\x00", 5), "A" },
        { "UTF-16 little-endian", std::string("\xFF\xFE<\x00" "a\x00", 6), "<a" },
        { "a multi-byte sequence cut by the end", "ab\xF0\x9F", juce::String::fromUTF8("ab\xC3\xB0\xC5\xB8") },
        { "a lead byte last", "\xC3", juce::String::fromUTF8("\xC3\x83") },
        { "Windows-1252 when not UTF-8", "K\xC4SE", juce::String::fromUTF8("K\xC3\x84SE") },
        { "well-formed UTF-8", "K\xC3\x84SE \xF0\x9F\xA5\x81", juce::String::fromUTF8("K\xC3\x84SE \xF0\x9F\xA5\x81") },
        { "an overlong '<' is no character", "a\xC0\xBC?x?>", juce::String::fromUTF8("a\xC3\x80\xC2\xBC?x?>") },
        { "an overlong '<' in three bytes", "\xE0\x80\xBC", juce::String::fromUTF8("\xC3\xA0\xE2\x82\xAC\xC2\xBC") },
        { "a surrogate is no character", "\xED\xA0\x80", juce::String::fromUTF8("\xC3\xAD\xC2\xA0\xE2\x82\xAC") },
        { "ends at a zero byte", std::string("ab\0cd", 5), "ab" },
        { "nothing", "", "" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // An exact-size heap copy, so that AddressSanitizer sees any read past its end.
        std::vector<char> exact(c.bytes.begin(), c.bytes.end());
        // For the empty case data() may be null, with a size of 0.
        EXPECT_EQ(textFromBytes(exact.data(), exact.size()), c.text);
    }
}

TEST(DecodeBase64Block, SizesTheBlockOnlyFromACountTheTextCanHold)
{
    juce::MemoryBlock original;
    // Appends one byte of i; on a little-endian machine that is the low one, so the block counts 0
    // to 255 and then 0 to 43.
    for (int i = 0; i < 300; ++i)
        original.append(&i, 1);
    const auto written = original.toBase64Encoding();

    struct Case
    {
        const char* what;
        juce::String text;
        bool ok;
    };
    // The text is a byte count, a dot and six bits per character. 300 bytes need 400 characters,
    // so dropping one leaves 2394 of 2400 bits. 2000 characters could hold 1500 bytes, so 1025 is
    // refused by the limit alone, and AAAA could hold 3, so +3 fails for its sign.
    const std::vector<Case> cases = {
        { "as the framework writes it", written, true },
        { "an empty block", juce::MemoryBlock().toBase64Encoding(), true },
        { "negative count", "-1.AAAA", false },
        { "count that overflows", "99999999999999999999.", false },
        { "count above the limit", juce::String(kLimit + 1) + "." + juce::String::repeatedString("A", 2000), false },
        { "count the text cannot hold", "300." + written.fromFirstOccurrenceOf(".", false, false).dropLastCharacters(1),
          false },
        { "no dot", "12", false },
        { "no count", ".AAAA", false },
        { "sign", "+3.AAAA", false },
        { "nothing", "", false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Starts filled, so that a refusal has to empty the block and not just leave it alone.
        juce::MemoryBlock block("left over", 9);
        EXPECT_EQ(decodeBase64Block(c.text, block, kLimit), c.ok);
        if (!c.ok)
        {
            EXPECT_EQ(block.getSize(), 0u);
        }
    }
    juce::MemoryBlock decoded;
    ASSERT_TRUE(decodeBase64Block(written, decoded, kLimit));
    EXPECT_EQ(decoded, original);
}
