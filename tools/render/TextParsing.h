#pragma once

#include <optional>
#include <string>
#include <vector>

namespace talmo::cli
{

/** A whole decimal number with an optional sign and nothing else; empty otherwise. */
std::optional<long> parseInteger(const std::string& text);

/** A finite decimal number (as written in C, without hex or inf/nan) and nothing else; locale-independent. */
std::optional<double> parseNumber(const std::string& text);

std::vector<std::string> splitAt(const std::string& text, char separator);

std::string toUpper(std::string text);

/** Edit distance between two texts, ignoring letter case. */
size_t editDistance(const std::string& a, const std::string& b);

/** Up to count candidates nearest to the query by edit distance, ties in candidate order. */
std::vector<std::string> nearestNames(const std::string& query, const std::vector<std::string>& candidates,
                                      size_t count);

/** A text of the user's as messages echo it: control characters and bytes that are not UTF-8 escaped
    (\n, \t, \x1b), cut to maxCharacters characters with "..." after, so every message stays one line. */
constexpr size_t kShownCharacters = 60;
std::string shownText(const std::string& text, size_t maxCharacters = kShownCharacters);

/** "a, b, c". */
std::string joinNames(const std::vector<std::string>& names);

} // namespace talmo::cli
