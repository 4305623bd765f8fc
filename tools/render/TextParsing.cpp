/*
 * Parses, compares and displays text from the command line. Numbers must fill the whole text, and
 * a failed parse returns an empty optional, so the caller words the message. Names are compared by
 * an edit distance that ignores case, which nearestNames uses to rank suggestions. shownText makes
 * any text fit for a one-line message.
 */
#include "TextParsing.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <numeric>

namespace talmo::cli
{

namespace
{
/** The text without one leading '+', which from_chars does not accept. */
std::string_view withoutPlus(const std::string& text)
{
    std::string_view view(text);
    if (!view.empty() && view.front() == '+')
        view.remove_prefix(1);
    return view;
}

template <typename T>
std::optional<T> parseWhole(const std::string& text, T value)
{
    const auto view = withoutPlus(text);
    // Once a plus has been removed, a minus must not follow, or "+-5" would be read as -5.
    if (view.empty() || (view.size() != text.size() && view.front() == '-'))
        return std::nullopt;
    const auto* end = view.data() + view.size();
    const auto result = std::from_chars(view.data(), end, value);
    // An error code covers text that is no number and values too large for the type; stopping
    // before the end covers leftovers such as "12abc".
    if (result.ec != std::errc() || result.ptr != end)
        return std::nullopt;
    return value;
}
} // namespace

std::optional<long> parseInteger(const std::string& text)
{
    return parseWhole<long>(text, 0L);
}

std::optional<double> parseNumber(const std::string& text)
{
    const auto parsed = parseWhole<double>(text, 0.0);
    // from_chars accepts "inf" and "nan", so they are turned away here.
    if (!parsed || !std::isfinite(*parsed))
        return std::nullopt;
    return parsed;
}

std::vector<std::string> splitAt(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;)
    {
        const size_t at = text.find(separator, start);
        // There is always at least one part, and empty ones are kept: "1,,2" gives "1", "" and
        // "2", and an empty text gives one empty part.
        parts.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos)
            return parts;
        start = at + 1;
    }
}

std::string toUpper(std::string text)
{
    for (auto& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

size_t editDistance(const std::string& a, const std::string& b)
{
    const std::string x = toUpper(a), y = toUpper(b);
    // One row of the distance table is enough: row[j] is the distance between the part of x read
    // so far and the first j bytes of y. It starts as 0, 1, 2 and so on, the insertions needed
    // from an empty text.
    std::vector<size_t> row(y.size() + 1);
    std::iota(row.begin(), row.end(), size_t { 0 });
    for (size_t i = 1; i <= x.size(); ++i)
    {
        size_t diagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= y.size(); ++j)
        {
            // The old row[j] is saved before it is overwritten, as the next column needs it as its
            // diagonal.
            const size_t above = row[j];
            row[j] = std::min({ row[j] + 1, row[j - 1] + 1, diagonal + (x[i - 1] == y[j - 1] ? 0 : 1) });
            diagonal = above;
        }
    }
    return row[y.size()];
}

std::vector<std::string> nearestNames(const std::string& query, const std::vector<std::string>& candidates,
                                      size_t count)
{
    std::vector<std::pair<size_t, size_t>> ranked; // distance, candidate index
    ranked.reserve(candidates.size());
    for (size_t i = 0; i < candidates.size(); ++i)
        ranked.emplace_back(editDistance(query, candidates[i]), i);
    // Must be stable, so that equally near candidates keep their given order.
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const auto& l, const auto& r) { return l.first < r.first; });
    std::vector<std::string> names;
    for (size_t i = 0; i < ranked.size() && names.size() < count; ++i)
        names.push_back(candidates[ranked[i].second]);
    return names;
}

std::string shownText(const std::string& text, size_t maxCharacters)
{
    std::string shown;
    size_t characters = 0;
    const auto escape = [&](unsigned char c) {
        static const char* const kHex = "0123456789abcdef";
        switch (c)
        {
            case '\n': shown += "\\n"; break;
            case '\r': shown += "\\r"; break;
            case '\t': shown += "\\t"; break;
            // Two hex digits, high half first: byte 27 gives 1 and 11, shown as \x1b.
            default: shown += std::string("\\x") + kHex[c >> 4] + kHex[c & 15];
        }
    };
    for (size_t i = 0; i < text.size(); ++characters)
    {
        // Tested only while text remains, so a text of exactly maxCharacters gets no dots. An
        // escaped byte counts as one character, however wide its escape is.
        if (characters == maxCharacters)
            return shown + "...";
        const auto c = static_cast<unsigned char>(text[i]);
        // A valid UTF-8 sequence stays as it is; anything else is shown byte by byte.
        const size_t length = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        // The length comes from the lead byte, 0 if it cannot start a sequence. The sequence must
        // fit in the text, and each following byte must have the form 10xxxxxx.
        bool valid = length > 0 && i + length <= text.size();
        for (size_t k = 1; valid && k < length; ++k)
            valid = (static_cast<unsigned char>(text[i + k]) & 0xC0) == 0x80;
        // Besides the ASCII controls, U+0080 to U+009F are controls as well; in UTF-8 they are C2
        // followed by a byte below A0.
        const bool control = length == 1 ? (c < 0x20 || c == 0x7F)
                                         : length == 2 && c == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0;
        if (valid && !control)
        {
            shown.append(text, i, length);
            i += length;
        }
        else
        {
            escape(c);
            // Moves on by one byte only, so a valid character right after a broken one is still
            // recognised.
            ++i;
        }
    }
    return shown;
}

std::string joinNames(const std::vector<std::string>& names)
{
    std::string text;
    for (const auto& n : names)
        text += (text.empty() ? "" : ", ") + n;
    return text;
}

} // namespace talmo::cli
