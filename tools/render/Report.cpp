/*
 * Turns the results of one render, and the list of programs, into text for people or JSON for
 * scripts. Both report functions take the same RenderReport and walk it in the same order: sound,
 * render, tuning, analysis, normalising, and an optional part that is not set is left out. The
 * helpers here format one value each and return strings; nothing is printed and no state is kept.
 * Measures that may be undefined carry a reason, which both forms pass on instead of a number.
 */
#include "Report.h"

#include "Json.h"
#include "NoteNames.h"

#include <cmath>
#include <cstdio>

namespace talmo::cli
{

namespace
{
std::string fixed(double v, int decimals)
{
    // The level of silence is the logarithm of 0, minus infinity. It is spelled out here because
    // printf may write either "inf" or "infinity".
    if (!std::isfinite(v))
        return "-inf";
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, v);
    return text;
}

std::string line(const std::string& label, const std::string& value)
{
    // The label is padded to 11 columns so the values line up below each other; an empty label
    // gives a continuation row.
    char text[256];
    std::snprintf(text, sizeof text, "%-11s%s\n", label.c_str(), value.c_str());
    return text;
}

std::string signedCents(double cents)
{
    // The + flag keeps the sign on sharp readings too, so 0.4 becomes "+0.4 cents".
    char text[32];
    std::snprintf(text, sizeof text, "%+.1f cents", cents);
    return text;
}

std::string pitchJson(const PitchReading& r)
{
    std::string s = "{\"time_ms\": " + json::number(r.atMs, 0) + ", ";
    // A reading without a pitch keeps all its keys with null values, so a script finds the same
    // shape in every entry.
    if (!r.hz)
        return s + "\"hz\": null, \"note\": null, \"midi\": null, \"cents\": null}";
    const auto p = nearestNote(*r.hz);
    return s + "\"hz\": " + json::number(*r.hz, 3) + ", \"note\": " + json::quote(noteName(p.midi)) +
           ", \"midi\": " + std::to_string(p.midi) + ", \"cents\": " + json::number(p.cents, 2) + "}";
}

/** "key": value, and "key_reason": why when the measure is undefined. */
std::string measureJson(const std::string& key, const Measure& m, int decimals)
{
    if (m.value)
        return "\"" + key + "\": " + json::number(*m.value, decimals);
    return "\"" + key + "\": null, \"" + key + "_reason\": " + json::quote(m.undefinedBecause);
}

std::string measureText(const Measure& m, int decimals, const std::string& unit)
{
    // An undefined measure reads as "n/a (reason)" and drops the unit.
    return m.value ? fixed(*m.value, decimals) + unit : "n/a (" + m.undefinedBecause + ")";
}

std::string analysisJson(const Analysis& a)
{
    std::string pitch;
    // The separator depends on what was gathered so far, so the first reading gets none, and no
    // readings give an empty array.
    for (const auto& r : a.pitch)
        pitch += (pitch.empty() ? "" : ", ") + pitchJson(r);
    return "{\"peak_dbfs\": " + json::number(a.peakDbfs, 2) + ", \"true_peak_dbtp\": " +
           json::number(a.truePeakDbtp, 2) + ", " + measureJson("loudness_lufs", a.loudnessLufs, 2) +
           ", \"max_momentary_lufs\": " + json::number(a.maxMomentaryLufs, 2) + ", " +
           measureJson("loudness_range_lu", a.loudnessRangeLu, 2) + ", \"length_ms\": " +
           json::number(a.lengthMs, 1) + ", \"pitch\": [" + pitch + "]}";
}
} // namespace

std::string noteText(double hz)
{
    const auto p = nearestNote(hz);
    return noteName(p.midi) + " " + signedCents(p.cents);
}

std::string reportText(const RenderReport& r)
{
    std::string text;
    // A negative program number means there is no index to show, so the name stands alone.
    text += line("sound", (r.program >= 0 ? std::to_string(r.program) + " " : std::string()) + r.soundName);
    // Multiplying by 1000.0 first keeps the division in floating point: 24000 frames at 48000 Hz
    // give 500.0 ms.
    text += line("render", fixed(1000.0 * static_cast<double>(r.frames) / r.sampleRate, 1) + " ms at " +
                               std::to_string(r.sampleRate) + " Hz, " + (r.channels == 1 ? "mono" : "stereo"));
    // Both optionals are read below, so the line needs the tuning result and its target note
    // together.
    if (r.tune && r.tuneTarget)
        text += line("tune", "l1_tune " + fixed(r.tune->l1Tune, 3) + " Hz: body settles at " +
                                 fixed(r.tune->settledHz, 2) + " Hz, " + noteName(*r.tuneTarget) + " " +
                                 signedCents(r.tune->cents) + " (" + std::to_string(r.tune->renders) + " renders)");
    if (r.analysis)
    {
        const auto& a = *r.analysis;
        text += line("peak", fixed(a.peakDbfs, 2) + " dBFS");
        text += line("true peak", fixed(a.truePeakDbtp, 2) + " dBTP");
        text += line("loudness", measureText(a.loudnessLufs, 1, " LUFS integrated"));
        text += line("momentary", fixed(a.maxMomentaryLufs, 1) + " LUFS at most (400 ms window)");
        text += line("range", measureText(a.loudnessRangeLu, 1, " LU"));
        text += line("length", fixed(a.lengthMs, 0) + " ms to -60 dB");
        for (size_t i = 0; i < a.pitch.size(); ++i)
        {
            const auto& p = a.pitch[i];
            const std::string at = fixed(p.atMs, 0) + " ms  ";
            // Only the first reading carries the label; later ones fall under it in the same
            // column.
            text += line(i == 0 ? "pitch" : "",
                         at + (p.hz ? fixed(*p.hz, 2) + " Hz  " + noteText(*p.hz) : std::string("none")));
        }
    }
    // Only the gain is tested, yet the target is read as well, so whoever fills the report must
    // set the target whenever it sets the gain.
    if (r.normalizeGainDb)
        text += line("normalize", "gain " + fixed(*r.normalizeGainDb, 2) + " dB to " +
                                      fixed(*r.normalizeTargetDbtp, 2) + " dBTP in the file (the figures above are "
                                      "before it)");
    return text;
}

std::string reportJson(const RenderReport& r)
{
    // These fields are written for every report, so each optional object below can start with a
    // comma. The outer brace stays open until the return.
    std::string s = "{\"sound\": {\"program\": " + (r.program >= 0 ? std::to_string(r.program) : "null") +
                    ", \"name\": " + json::quote(r.soundName) + "}, \"sample_rate\": " +
                    std::to_string(r.sampleRate) + ", \"channels\": " + std::to_string(r.channels) +
                    ", \"frames\": " + std::to_string(r.frames);
    if (r.tune && r.tuneTarget)
        s += ", \"tune\": {\"target\": " + json::quote(noteName(*r.tuneTarget)) + ", \"target_hz\": " +
             json::number(noteFrequency(*r.tuneTarget), 3) + ", \"l1_tune\": " + json::number(r.tune->l1Tune, 4) +
             ", \"settled_hz\": " + json::number(r.tune->settledHz, 3) + ", \"cents\": " +
             json::number(r.tune->cents, 2) + ", \"renders\": " + std::to_string(r.tune->renders) + "}";
    if (r.analysis)
        s += ", \"analysis\": " + analysisJson(*r.analysis);
    if (r.normalizeGainDb)
        s += ", \"normalize\": {\"target_dbtp\": " + json::number(*r.normalizeTargetDbtp, 2) +
             ", \"gain_db\": " + json::number(*r.normalizeGainDb, 2) + "}";
    return s + "}\n";
}

std::string programListText(const std::vector<std::string>& names)
{
    std::string text;
    for (size_t i = 0; i < names.size(); ++i)
    {
        char index[32];
        // Three columns keep indices up to 999 aligned; program 7 starts its row with two spaces
        // before the digit.
        std::snprintf(index, sizeof index, "%3zu  ", i);
        text += index + names[i] + "\n";
    }
    return text;
}

std::string programListJson(const std::vector<std::string>& names)
{
    std::string s = "[";
    // The comma goes before each entry except the first, so there is no trailing comma and an
    // empty list is still a valid array.
    for (size_t i = 0; i < names.size(); ++i)
        s += std::string(i == 0 ? "" : ",") + "\n  {\"index\": " + std::to_string(i) +
             ", \"name\": " + json::quote(names[i]) + "}";
    return s + "\n]\n";
}

} // namespace talmo::cli
