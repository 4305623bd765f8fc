/*
 * Formats a finished match as aligned text for a reader or as JSON for a program. Both forms read
 * the same MatchReport and take the pitch difference from matchCents, so they differ in rounding
 * and not in substance. They treat absent values differently: the text says so or leaves the line
 * out, while the JSON keeps the key and writes null.
 */
#include "MatchReport.h"

#include "Json.h"

#include <cmath>
#include <cstdio>

namespace talmo::cli
{

namespace
{
std::string line(const char* label, const std::string& value)
{
    // Labels are padded to 17 columns so the values line up: "match" is followed by 12 spaces.
    char text[512];
    std::snprintf(text, sizeof text, "%-17s%s\n", label, value.c_str());
    return text;
}

// The pattern must hold exactly one conversion, and that for a double, as it goes straight to
// snprintf. Fixed text around it is fine if the whole stays under 64 characters.
std::string format(const char* pattern, double value)
{
    char text[64];
    std::snprintf(text, sizeof text, pattern, value);
    return text;
}

std::string hertz(const std::optional<double>& hz)
{
    return hz ? format("%.1f Hz", *hz) : "none found";
}

std::string optionalNumber(const std::optional<double>& v, int decimals)
{
    // The null is unquoted, so a parser sees a missing value and not a word.
    return v ? json::number(*v, decimals) : "null";
}

std::string optionalPath(const std::optional<std::string>& path)
{
    return path ? json::quote(*path) : "null";
}
} // namespace

// The distance from the reference's pitch to the match's, positive when the match is higher. Both
// pitches must exist and be above zero, or the ratio and its logarithm would have no meaning.
std::optional<double> matchCents(const talmo::match::MatchResult& r)
{
    if (!r.referenceHz || !r.matchHz || *r.referenceHz <= 0 || *r.matchHz <= 0)
        return std::nullopt;
    // An octave is 1200 cents: 100 Hz against 50 Hz gives +1200, and 52 Hz against 50 Hz about
    // +67.9.
    return 1200.0 * std::log2(*r.matchHz / *r.referenceHz);
}

std::string matchReportText(const MatchReport& report)
{
    const auto& r = report.result;
    const auto cents = matchCents(r);
    std::string text;
    text += line("reference", report.reference + " (" + std::to_string(report.referenceRate) + " Hz, " +
                                  format("%.2f s compared", report.spanSeconds) + ")");
    text += line("factory preset", format("%.2f dB", r.factoryDistance) + "  " + r.factoryName);
    text += line("match", format("%.2f dB", r.distance) + (r.cancelled ? "  (interrupted: the best so far)" : ""));
    // The plus flag prints the sign for sharp matches too, as in (+67.9 cents). Without both
    // pitches the bracket is dropped.
    text += line("settled pitch", hertz(r.matchHz) + " against " + hertz(r.referenceHz) +
                                      (cents ? format(" (%+.1f cents)", *cents) : std::string()));
    text += line("search", std::to_string(r.evaluations) + " renders at " + std::to_string(r.searchRate) + " Hz on " +
                               std::to_string(report.threads) + " threads; " +
                               format("closest start %.2f dB, ", r.startDistance) +
                               format("after the search %.2f dB", r.searchDistance));
    text += line("time", format("%.1f s", report.elapsedSeconds));
    if (report.wav)
        text += line("wrote", *report.wav);
    if (report.preset)
        text += line("wrote", *report.preset);
    return text;
}

std::string matchReportJson(const MatchReport& report)
{
    const auto& r = report.result;
    std::string s = "{\n";
    s += "  \"reference\": " + json::quote(report.reference) + ",\n";
    s += "  \"reference_rate\": " + std::to_string(report.referenceRate) + ",\n";
    s += "  \"compared_seconds\": " + json::number(report.spanSeconds, 2) + ",\n";
    // Distances carry three decimals here against two in the text.
    s += "  \"factory_preset\": {\"program\": " + std::to_string(r.factoryIndex) + ", \"name\": " +
         json::quote(r.factoryName) + ", \"distance_db\": " + json::number(r.factoryDistance, 3) + "},\n";
    s += "  \"match_distance_db\": " + json::number(r.distance, 3) + ",\n";
    s += "  \"settled_pitch\": {\"reference_hz\": " + optionalNumber(r.referenceHz, 2) +
         ", \"match_hz\": " + optionalNumber(r.matchHz, 2) + ", \"cents\": " + optionalNumber(matchCents(r), 1) + "},\n";
    s += "  \"search\": {\"renders\": " + std::to_string(r.evaluations) + ", \"rate\": " + std::to_string(r.searchRate) +
         ", \"threads\": " + std::to_string(report.threads) + ", \"start_distance_db\": " +
         json::number(r.startDistance, 3) + ", \"searched_distance_db\": " + json::number(r.searchDistance, 3) + "},\n";
    s += "  \"seconds\": " + json::number(report.elapsedSeconds, 2) + ",\n";
    // The explicit std::string is needed because two plain character pointers cannot be added.
    s += std::string("  \"interrupted\": ") + (r.cancelled ? "true" : "false") + ",\n";
    s += "  \"wav\": " + optionalPath(report.wav) + ",\n";
    // The last member, so it has no comma: JSON allows none before the closing brace.
    s += "  \"preset_file\": " + optionalPath(report.preset) + "\n";
    s += "}\n";
    return s;
}

} // namespace talmo::cli
