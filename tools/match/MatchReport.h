#pragma once

#include "KickMatch.h"

#include <optional>
#include <string>

namespace talmo::cli
{

/** What --match reports. */
struct MatchReport
{
    std::string reference;
    int referenceRate = 0;
    double spanSeconds = 0;
    talmo::match::MatchResult result;
    int threads = 0;
    double elapsedSeconds = 0;
    std::optional<std::string> wav, preset; // the files written
};

/** The settled pitch of the match against the reference's, in cents; empty when either has none. */
std::optional<double> matchCents(const talmo::match::MatchResult& result);

std::string matchReportText(const MatchReport& report);
std::string matchReportJson(const MatchReport& report);

} // namespace talmo::cli
