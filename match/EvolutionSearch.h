#pragma once
// A covariance-adapting evolution strategy over [0, 1]^n, whose generations are evaluated as batches.

#include "LocalSearch.h"

#include <functional>
#include <vector>

namespace talmo::match
{

/** Distances of a batch of points in [0, 1]^n, in their order; throws std::runtime_error to end the search. */
using BatchObjective = std::function<std::vector<double>(const std::vector<std::vector<double>>&)>;

struct EvolutionBudget
{
    int evaluations = 2000;
    double initialStep = 0.1; // standard deviation of the first generation, in coordinates
    int population = 16;
    unsigned seed = 1;
};

/** CMA-ES from x0 (weighted recombination, cumulative step-size and rank-one plus rank-mu covariance
    updates). Points that leave the box are reflected into it before they are evaluated and are learned
    from as reflected, so that the search never asks for a value out of range. Ends at the budget, when the
    step has shrunk below any audible change, or when the objective throws; the best point evaluated. The
    same seed gives the same search. */
LocalResult evolutionSearch(const BatchObjective& objective, const std::vector<double>& x0, double x0Distance,
                            const EvolutionBudget& budget);

/** Eigenvalues and eigenvectors (columns of vectors, row-major n x n) of a symmetric matrix (row-major,
    overwritten), by cyclic Jacobi rotations. */
void symmetricEigen(std::vector<double>& matrix, size_t n, std::vector<double>& values, std::vector<double>& vectors);

} // namespace talmo::match
