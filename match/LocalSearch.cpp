/*
 * Runs one NLopt descent inside the unit cube and gives back the closest point seen on the way.
 * The solver calls a plain function, so a record passed through its data pointer carries the
 * objective, the best point and the count. The answer is read from that record, not from the
 * solver's output, so it also holds when an exception ends the run.
 */
#include "LocalSearch.h"

#include <nlopt.hpp>

#include <algorithm>

namespace talmo::match
{

namespace
{
constexpr double kRelativeTolerance = 1e-4;
constexpr double kLowestStep = 1e-3;
constexpr int kLeastEvaluations = 10;

struct Tracked
{
    const Objective* objective;
    LocalResult best;
};

double tracked(unsigned n, const double* x, double* /*gradient*/, void* data)
{
    auto& t = *static_cast<Tracked*>(data);
    std::vector<double> point(x, x + n);
    const double d = (*t.objective)(point);
    ++t.best.evaluations;
    if (d < t.best.distance)
    {
        t.best.distance = d;
        t.best.x = std::move(point);
    }
    return d;
}
} // namespace

LocalResult localSearch(const Objective& objective, const std::vector<double>& x0, double x0Distance,
                        const LocalBudget& budget)
{
    // x0 enters as the best with its known distance, so the result is no worse than x0Distance; x0
    // comes back unchanged when nothing beats it.
    Tracked t { &objective, { x0, x0Distance, 0 } };
    const auto n = static_cast<unsigned>(x0.size());
    // BOBYQA needs 2n + 2 evaluations to model the function; a smaller budget uses the simplex method.
    const bool modelled = budget.evaluations > 2 * static_cast<int>(n) + 2;
    nlopt::opt opt(modelled ? nlopt::LN_BOBYQA : nlopt::LN_SBPLX, n);
    opt.set_lower_bounds(std::vector<double>(n, 0.0));
    opt.set_upper_bounds(std::vector<double>(n, 1.0));
    opt.set_min_objective(tracked, &t);
    opt.set_maxeval(std::max(kLeastEvaluations, budget.evaluations));
    opt.set_xtol_rel(kRelativeTolerance);
    opt.set_initial_step(std::max(kLowestStep, budget.initialStep));

    std::vector<double> x = x0;
    // NLopt rejects a start outside the bounds with std::invalid_argument, which the catch below
    // does not take.
    for (auto& v : x)
        v = std::clamp(v, 0.0, 1.0);
    double f = 0;
    try
    {
        opt.optimize(x, f);
    }
    catch (const std::runtime_error&) // a forced stop, or a run ended by rounding: the best point stands
    {
    }
    return t.best;
}

} // namespace talmo::match
