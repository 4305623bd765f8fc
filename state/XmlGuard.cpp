#include "XmlGuard.h"

#include <cctype>
#include <cstring>

namespace talmo
{

namespace
{
/** Position just past the first occurrence of a marker at or after from, or null. */
const char* skipPast(const char* from, const char* marker)
{
    const char* found = std::strstr(from, marker);
    return found == nullptr ? nullptr : found + std::strlen(marker);
}

bool startsWith(const char* p, const char* prefix)
{
    return std::strncmp(p, prefix, std::strlen(prefix)) == 0;
}

/** End of a start tag beginning at p ('<'): its closing '>' outside quotes, or null when there is none. */
const char* endOfStartTag(const char* p)
{
    char quote = 0;
    for (++p; *p != 0; ++p)
    {
        if (quote != 0)
        {
            if (*p == quote)
                quote = 0;
        }
        else if (*p == '"' || *p == '\'')
            quote = *p;
        else if (*p == '>')
            return p;
    }
    return nullptr;
}

/** Whether "<?" occurs anywhere after the first element starts, quoted or not. Inside an element the parser
    never returns from a processing instruction that text follows; files of ours have one only in front. */
bool hasInstructionAfterTheRoot(const char* text)
{
    for (const char* p = std::strchr(text, '<'); p != nullptr; p = std::strchr(p + 1, '<'))
        if (p[1] != '?' && p[1] != '!')
            return std::strstr(p, "<?") != nullptr;
    return false;
}
/** Whether the text ends inside a hexadecimal character reference ("&#x" and up to eight hex digits): the
    parser steps over the character after such a reference, which there is its terminating zero. */
bool endsInsideHexReference(const char* text)
{
    for (const char* p = std::strstr(text, "&#"); p != nullptr; p = std::strstr(p + 2, "&#"))
    {
        if (p[2] != 'x' && p[2] != 'X')
            continue;
        const char* q = p + 3;
        for (int digits = 0; digits < 8 && std::isxdigit(static_cast<unsigned char>(*q)); ++digits)
            ++q;
        if (*q == 0)
            return true;
    }
    return false;
}
} // namespace

bool isSafeToParse(const juce::String& text)
{
    if (hasInstructionAfterTheRoot(text.toRawUTF8()) || endsInsideHexReference(text.toRawUTF8()))
        return false;
    int depth = 0;
    for (const char* p = text.toRawUTF8(); p != nullptr && *p != 0;)
    {
        if (*p != '<')
        {
            ++p;
            continue;
        }
        if (startsWith(p, "<!--"))
            p = skipPast(p + 4, "-->");
        else if (startsWith(p, "<![CDATA["))
            p = skipPast(p + 9, "]]>");
        else if (p[1] == '!')
            return false; // document type or entity declaration
        else if (p[1] == '?')
            p = skipPast(p + 2, "?>");
        else if (p[1] == '/')
        {
            --depth;
            p += 2;
        }
        else
        {
            const char* end = endOfStartTag(p);
            if (end == nullptr)
                break; // unterminated: the parser reports it
            if (end[-1] != '/' && ++depth > kMaxXmlDepth)
                return false;
            p = end + 1;
        }
    }
    return true;
}

} // namespace talmo
