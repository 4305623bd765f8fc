#pragma once

#include <functional>
#include <vector>

namespace talmo::match
{

/** A distance of coordinates in [0, 1]^n; throws nlopt::forced_stop to end the search. */
using Objective = std::function<double(const std::vector<double>&)>;

struct LocalBudget
{
    int evaluations = 500;
    double initialStep = 0.1; // in coordinates
};

struct LocalResult
{
    std::vector<double> x;
    double distance = 0;
    int evaluations = 0;
};

/** One bounded derivative-free descent from x0 (NLopt's BOBYQA, within [0, 1] in every coordinate), ending
    at the budget, at convergence or when the objective forces a stop; the best point it evaluated. */
LocalResult localSearch(const Objective& objective, const std::vector<double>& x0, double x0Distance,
                        const LocalBudget& budget);

} // namespace talmo::match
