/*
 * Minimises a batch objective over the unit box with CMA-ES and supplies the Jacobi eigen solver
 * the search relies on. A generation is drawn from the mean, the step sigma and the covariance's
 * factors (basis and scale), evaluated as one batch and ranked; its better half then moves the
 * mean, the two paths, the covariance and finally sigma. The factors are refreshed only after
 * these updates, every second generation, because whitening the mean's move needs the factors the
 * points were drawn with.
 */
#include "EvolutionSearch.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <random>
#include <stdexcept>

namespace talmo::match
{

namespace
{
constexpr int kJacobiSweeps = 30;
constexpr double kOffDiagonalTolerance = 1e-22;
constexpr double kLeastStep = 2e-4;   // below this no coordinate moves a setting audibly
constexpr double kLargestStep = 0.5;  // half the box: a wider step only reflects
constexpr double kLeastEigenvalue = 1e-20;
constexpr int kGenerationsPerDecomposition = 2; // the covariance changes little in one generation

double reflectedIntoBox(double x)
{
    const double t = std::fmod(std::fabs(x), 2.0);
    return t > 1.0 ? 2.0 - t : t;
}

double norm(const std::vector<double>& v)
{
    return std::sqrt(std::inner_product(v.begin(), v.end(), v.begin(), 0.0));
}
} // namespace

// Sweeps over the pairs above the diagonal until their squares sum to almost nothing. The
// eigenvalues come out unsorted: values[i] belongs to column i of v.
void symmetricEigen(std::vector<double>& a, size_t n, std::vector<double>& values, std::vector<double>& v)
{
    v.assign(n * n, 0.0);
    for (size_t i = 0; i < n; ++i)
        v[i * n + i] = 1.0;
    for (int sweep = 0; sweep < kJacobiSweeps; ++sweep)
    {
        double off = 0;
        for (size_t p = 0; p < n; ++p)
            for (size_t q = p + 1; q < n; ++q)
                off += a[p * n + q] * a[p * n + q];
        if (off < kOffDiagonalTolerance)
            break;
        for (size_t p = 0; p < n; ++p)
            for (size_t q = p + 1; q < n; ++q)
            {
                const double apq = a[p * n + q];
                if (std::fabs(apq) < 1e-300)
                    continue;
                const double theta = (a[q * n + q] - a[p * n + p]) / (2.0 * apq);
                // The smaller root of t^2 + 2 theta t - 1 = 0 keeps the rotation within 45
                // degrees. With both diagonal entries 2 and apq = 1, theta is 0, t is 1 and the
                // diagonal becomes 1 and 3.
                const double t = (theta >= 0 ? 1.0 : -1.0) / (std::fabs(theta) + std::sqrt(theta * theta + 1.0));
                const double c = 1.0 / std::sqrt(t * t + 1.0);
                const double s = t * c;
                for (size_t k = 0; k < n; ++k)
                {
                    const double akp = a[k * n + p], akq = a[k * n + q];
                    a[k * n + p] = c * akp - s * akq;
                    a[k * n + q] = s * akp + c * akq;
                }
                // The same rotation on the rows completes the similarity transform begun on the
                // columns; only both together zero apq and keep the matrix symmetric.
                for (size_t k = 0; k < n; ++k)
                {
                    const double apk = a[p * n + k], aqk = a[q * n + k];
                    a[p * n + k] = c * apk - s * aqk;
                    a[q * n + k] = s * apk + c * aqk;
                }
                for (size_t k = 0; k < n; ++k)
                {
                    const double vkp = v[k * n + p], vkq = v[k * n + q];
                    v[k * n + p] = c * vkp - s * vkq;
                    v[k * n + q] = s * vkp + c * vkq;
                }
            }
    }
    values.resize(n);
    for (size_t i = 0; i < n; ++i)
        values[i] = a[i * n + i];
}

// x0Distance must be the distance of x0 itself, which is not evaluated here; only a strictly
// closer point replaces it.
LocalResult evolutionSearch(const BatchObjective& objective, const std::vector<double>& x0, double x0Distance,
                            const EvolutionBudget& budget)
{
    const size_t n = x0.size();
    const auto lambda = static_cast<size_t>(std::max(4, budget.population));
    const size_t mu = lambda / 2;
    std::vector<double> weights(mu);
    // Positive for the whole better half, since i + 1 never exceeds mu: with mu = 8 they run from
    // ln 8.5 = 2.14 down to ln(8.5 / 8) = 0.06 before they are scaled to sum to 1.
    for (size_t i = 0; i < mu; ++i)
        weights[i] = std::log(static_cast<double>(mu) + 0.5) - std::log(static_cast<double>(i) + 1.0);
    const double weightSum = std::accumulate(weights.begin(), weights.end(), 0.0);
    for (auto& w : weights)
        w /= weightSum;
    const double mueff = 1.0 / std::inner_product(weights.begin(), weights.end(), weights.begin(), 0.0);
    const double dn = static_cast<double>(n);
    const double cs = (mueff + 2.0) / (dn + mueff + 5.0);
    const double ds = 1.0 + 2.0 * std::max(0.0, std::sqrt((mueff - 1.0) / (dn + 1.0)) - 1.0) + cs;
    const double cc = (4.0 + mueff / dn) / (dn + 4.0 + 2.0 * mueff / dn);
    const double c1 = 2.0 / ((dn + 1.3) * (dn + 1.3) + mueff);
    // The cap at 1 - c1 keeps the share of the old covariance from going negative.
    const double cmu = std::min(1.0 - c1, 2.0 * (mueff - 2.0 + 1.0 / mueff) / ((dn + 2.0) * (dn + 2.0) + mueff));
    const double chiN = std::sqrt(dn) * (1.0 - 1.0 / (4.0 * dn) + 1.0 / (21.0 * dn * dn));

    LocalResult best { x0, x0Distance, 0 };
    std::vector<double> mean(n);
    std::transform(x0.begin(), x0.end(), mean.begin(), [](double v) { return std::clamp(v, 0.0, 1.0); });
    double sigma = std::clamp(budget.initialStep, kLeastStep, kLargestStep);
    std::vector<double> cov(n * n, 0.0), basis(n * n, 0.0), scale(n, 1.0), ps(n, 0.0), pc(n, 0.0);
    for (size_t i = 0; i < n; ++i)
        cov[i * n + i] = basis[i * n + i] = 1.0;

    std::mt19937 random(budget.seed);
    std::normal_distribution<double> gauss(0.0, 1.0);
    std::vector<std::vector<double>> points(lambda, std::vector<double>(n)), steps(lambda, std::vector<double>(n));
    std::vector<double> z(n), values, eigen;
    std::vector<size_t> order(lambda);
    // A generation starts only if it fits the budget whole, except that the first one runs in any
    // case: 100 evaluations at 16 a generation make 6 generations, 96 evaluations.
    for (int generation = 0; best.evaluations + static_cast<int>(lambda) <= std::max(budget.evaluations, static_cast<int>(lambda));
         ++generation)
    {
        for (size_t k = 0; k < lambda; ++k)
        {
            for (auto& v : z)
                v = gauss(random);
            for (size_t i = 0; i < n; ++i)
            {
                double y = 0;
                for (size_t j = 0; j < n; ++j)
                    y += basis[i * n + j] * scale[j] * z[j];
                points[k][i] = reflectedIntoBox(mean[i] + sigma * y);
                // Taken back from the reflected point, not from y: from a mean of 0.95 a move of
                // 0.1 lands on 1.05, is reflected to 0.95 and counts as a step of 0.
                steps[k][i] = (points[k][i] - mean[i]) / sigma;
            }
        }
        std::vector<double> distances;
        try
        {
            distances = objective(points);
        }
        catch (const std::runtime_error&)
        {
            // The interrupted batch is neither counted nor used; the best of the earlier
            // generations stands.
            return best;
        }
        best.evaluations += static_cast<int>(lambda);
        std::iota(order.begin(), order.end(), size_t { 0 });
        // Stable, so that ties keep their drawing order and a seed repeats exactly. A NaN distance
        // would break the ordering the sort requires.
        std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return distances[a] < distances[b]; });
        if (distances[order[0]] < best.distance)
        {
            best.distance = distances[order[0]];
            best.x = points[order[0]];
        }

        std::vector<double> yw(n, 0.0);
        for (size_t r = 0; r < mu; ++r)
            for (size_t i = 0; i < n; ++i)
                yw[i] += weights[r] * steps[order[r]][i];
        for (size_t i = 0; i < n; ++i)
            mean[i] = std::clamp(mean[i] + sigma * yw[i], 0.0, 1.0);

        // C^(-1/2) yw = B D^-1 B^T yw
        std::vector<double> projected(n, 0.0), whitened(n, 0.0);
        for (size_t j = 0; j < n; ++j)
        {
            for (size_t i = 0; i < n; ++i)
                projected[j] += basis[i * n + j] * yw[i];
            projected[j] /= scale[j];
        }
        for (size_t i = 0; i < n; ++i)
            for (size_t j = 0; j < n; ++j)
                whitened[i] += basis[i * n + j] * projected[j];
        const double csFactor = std::sqrt(cs * (2.0 - cs) * mueff);
        for (size_t i = 0; i < n; ++i)
            ps[i] = (1.0 - cs) * ps[i] + csFactor * whitened[i];
        const double psNorm = norm(ps);
        // The path starts at zero, so its length is corrected for the generations so far before it
        // is compared. While it is overlong, sigma is still growing, and the rank-one path takes
        // no new step that would stretch the covariance as well.
        const bool held = psNorm / std::sqrt(1.0 - std::pow(1.0 - cs, 2.0 * (generation + 1))) / chiN < 1.4 + 2.0 / (dn + 1.0);
        const double ccFactor = std::sqrt(cc * (2.0 - cc) * mueff);
        for (size_t i = 0; i < n; ++i)
            pc[i] = (1.0 - cc) * pc[i] + (held ? ccFactor * yw[i] : 0.0);
        // A path that took no new step has lost variance; the extra term gives that share back to
        // the old covariance.
        const double keep = 1.0 - c1 - cmu + (held ? 0.0 : c1 * cc * (2.0 - cc));
        for (size_t i = 0; i < n; ++i)
            for (size_t j = 0; j <= i; ++j)
            {
                // The mean has already moved, but the steps still hold the offsets from the mean
                // they were drawn around, which is what this update needs.
                double rankMu = 0;
                for (size_t r = 0; r < mu; ++r)
                    rankMu += weights[r] * steps[order[r]][i] * steps[order[r]][j];
                const double c = keep * cov[i * n + j] + c1 * pc[i] * pc[j] + cmu * rankMu;
                cov[i * n + j] = cov[j * n + i] = c;
            }
        // Grows when the path is longer than a random walk's expected chiN and shrinks when it is
        // shorter. It may reach 0, but the test at the end of the loop then stops before a step is
        // divided by it.
        sigma = std::clamp(sigma * std::exp(cs / ds * (psNorm / chiN - 1.0)), 0.0, kLargestStep);

        if (generation % kGenerationsPerDecomposition == kGenerationsPerDecomposition - 1)
        {
            auto work = cov;
            symmetricEigen(work, n, values, basis);
            // The floor keeps every scale above zero, as the whitening divides by it, even if
            // rounding makes an eigenvalue negative.
            for (size_t j = 0; j < n; ++j)
                scale[j] = std::sqrt(std::max(values[j], kLeastEigenvalue));
        }
        if (sigma * *std::max_element(scale.begin(), scale.end()) < kLeastStep)
            break;
    }
    return best;
}

} // namespace talmo::match
