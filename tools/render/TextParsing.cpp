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
    if (view.empty() || (view.size() != text.size() && view.front() == '-'))
        return std::nullopt;
    const auto* end = view.data() + view.size();
    const auto result = std::from_chars(view.data(), end, value);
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
    std::vector<size_t> row(y.size() + 1);
    std::iota(row.begin(), row.end(), size_t { 0 });
    for (size_t i = 1; i <= x.size(); ++i)
    {
        size_t diagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= y.size(); ++j)
        {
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
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const auto& l, const auto& r) { return l.first < r.first; });
    std::vector<std::string> names;
    for (size_t i = 0; i < ranked.size() && names.size() < count; ++i)
        names.push_back(candidates[ranked[i].second]);
    return names;
}

std::string joinNames(const std::vector<std::string>& names)
{
    std::string text;
    for (const auto& n : names)
        text += (text.empty() ? "" : ", ") + n;
    return text;
}

} // namespace talmo::cli
