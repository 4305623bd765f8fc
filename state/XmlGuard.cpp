#include "XmlGuard.h"

#include <strings.h>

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
/** Whether every '&' starts a reference of the forms our files use: a predefined name (amp, quot, apos, lt,
    gt) or a decimal or hexadecimal character number, each closed by ';'. The parser treats any other "&...;" as
    an external entity and parses its text as markup again, and it reads past the end of a text that stops
    inside a hexadecimal reference. */
bool hasOnlyKnownReferences(const char* text)
{
    static const char* const names[] = { "amp;", "quot;", "apos;", "lt;", "gt;" };
    for (const char* p = std::strchr(text, '&'); p != nullptr; p = std::strchr(p + 1, '&'))
    {
        const char* q = p + 1;
        bool known = false;
        for (const char* name : names)
            known = known || strncasecmp(q, name, std::strlen(name)) == 0;
        if (known)
            continue;
        if (*q++ != '#')
            return false;
        const bool hex = *q == 'x' || *q == 'X';
        if (hex)
            ++q;
        const char* digits = q;
        while (hex ? std::isxdigit(static_cast<unsigned char>(*q)) : std::isdigit(static_cast<unsigned char>(*q)))
            ++q;
        if (q == digits || *q != ';')
            return false;
    }
    return true;
}
} // namespace

bool isSafeToParse(const juce::String& text)
{
    if (hasInstructionAfterTheRoot(text.toRawUTF8()) || !hasOnlyKnownReferences(text.toRawUTF8()))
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
