// Poisson-disk placement (Bridson's dart throwing on a grid of cells of radius / sqrt 2)
// and instancing cells.
#include "vistral/treekit/Forest.h"

#include "lod/SeededStream.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <sstream>

namespace vistral::treekit {
namespace {

// Candidates tried around an active point before it retires.
constexpr int kCandidatesPerPoint = 30;
// The densest packing of discs: at most area / (sqrt(3) / 2 * r^2) centres fit, plus
// a border row; used to refuse counts that cannot fit before sampling.
constexpr double kHexPackingArea = 0.8660254037844386;
// The sampling grid is refused beyond this many cells (memory).
constexpr double kMaxGridCells = 64.0 * 1024.0 * 1024.0;
// Independent streams of one seed.
constexpr std::uint64_t kPointStream = 1;
constexpr std::uint64_t kChoiceStream = 2;
constexpr std::uint64_t kLookStream = 3;
// ForestKindSeeds draws from stream kKindStream + 1, so its seeds stay apart from these four
// streams of the same seed.
constexpr std::uint64_t kKindStream = 4;
// Instancing cells hold about half the limit on average.
constexpr double kCellTarget = 0.5 * static_cast<double>(kForestCellLimit);

// The most centres at least r apart that could fit in w x d.
double PackingBound(double w, double d, double r) {
    // Hexagonal packing gives each centre sqrt(3)/2 r^2 of area, and widening both sides by r
    // admits the border row; e.g. 10 x 10 at r = 1 gives 11 * 11 / 0.866, about 139.7.
    return (w + r) * (d + r) / (kHexPackingArea * r * r);
}

// Every point of a maximal Poisson-disk set in the area, in order of acceptance.
std::vector<std::pair<float, float>> SampleDisk(const ForestRequest& q) {
    const double r = q.Radius;
    // A cell's diagonal is exactly r, so the grid holds one point index per cell.
    const double cellSide = r / std::numbers::sqrt2;
    const int columns = std::max(1, static_cast<int>(std::ceil(q.Width / cellSide)));
    const int rows = std::max(1, static_cast<int>(std::ceil(q.Depth / cellSide)));
    std::vector<int> grid(static_cast<std::size_t>(columns) * rows, -1);
    std::vector<std::pair<float, float>> points;
    std::vector<std::size_t> active;
    SeededStream stream(q.Seed, kPointStream);
    const auto cellOf = [&](double x, double z) {
        // The clamp keeps a point lying exactly on the far edge (x == Width, which fits accepts)
        // inside the last column or row.
        const int cx = std::clamp(static_cast<int>(x / cellSide), 0, columns - 1);
        const int cz = std::clamp(static_cast<int>(z / cellSide), 0, rows - 1);
        return std::pair{cx, cz};
    };
    const auto fits = [&](double x, double z) {
        if (x < 0.0 || z < 0.0 || x > q.Width || z > q.Depth) return false;
        const auto [cx, cz] = cellOf(x, z);
        // Two cells each way cover any point nearer than r, since 2 * cellSide = r * sqrt 2
        // exceeds r.
        for (int gz = std::max(0, cz - 2); gz <= std::min(rows - 1, cz + 2); ++gz) {
            for (int gx = std::max(0, cx - 2); gx <= std::min(columns - 1, cx + 2); ++gx) {
                const int p = grid[static_cast<std::size_t>(gz) * columns + gx];
                if (p < 0) continue;
                const double dx = points[p].first - x, dz = points[p].second - z;
                // Only distances strictly below r reject, so points exactly r apart are kept.
                if (dx * dx + dz * dz < r * r) return false;
            }
        }
        return true;
    };
    const auto add = [&](double x, double z) {
        const auto [cx, cz] = cellOf(x, z);
        // The cell records the new point's index; active keeps indices into points, not copies.
        grid[static_cast<std::size_t>(cz) * columns + cx] = static_cast<int>(points.size());
        active.push_back(points.size());
        points.emplace_back(static_cast<float>(x), static_cast<float>(z));
    };
    add(stream.Uniform() * q.Width, stream.Uniform() * q.Depth);
    while (!active.empty()) {
        // A seeded pick among the still-active points decides where the set grows next.
        const std::size_t pick = stream.Below(active.size());
        const auto [px, pz] = points[active[pick]];
        bool placed = false;
        for (int k = 0; k < kCandidatesPerPoint && !placed; ++k) {
            // Uniform in the ring between r and 2r.
            const double angle = 2.0 * std::numbers::pi * stream.Uniform();
            // The square root makes the squared distance uniform between r^2 and 4r^2, so
            // candidates spread evenly over the ring's area: u = 0 gives r, u = 1 gives 2r.
            const double distance = r * std::sqrt(1.0 + 3.0 * stream.Uniform());
            const double x = px + distance * std::cos(angle);
            const double z = pz + distance * std::sin(angle);
            if (fits(x, z)) {
                add(x, z);
                placed = true;
            }
        }
        if (!placed) {
            // Swap-and-pop retires the point in constant time; the order of active changes, but
            // deterministically for one seed.
            active[pick] = active.back();
            active.pop_back();
        }
    }
    // The loop ends only when no active point can place a candidate, so the set cannot take
    // another point.
    return points;
}

} // namespace

std::string CheckForestRequest(const ForestRequest& q) {
    std::ostringstream why;
    // The checks run in this order and report only the first failure; an empty string means every
    // check passed, and the negated comparisons also refuse NaN sizes.
    if (q.Count == 0) {
        why << "the count must be at least 1";
    } else if (q.Count > kForestMaxCount) {
        why << "a count of " << q.Count << " is more than the " << kForestMaxCount
            << " trees a forest may hold";
    } else if (q.Kinds < 1) {
        why << "the number of kinds must be at least 1";
    } else if (!(q.Width > 0.0f && q.Depth > 0.0f && std::isfinite(q.Width) &&
                 std::isfinite(q.Depth))) {
        why << "the area must have a positive, finite width and depth";
    } else if (!(q.Radius > 0.0f && std::isfinite(q.Radius))) {
        why << "the spacing radius must be positive";
    } else if (static_cast<double>(q.Width) * q.Depth /
                   (0.5 * static_cast<double>(q.Radius) * q.Radius) >
               kMaxGridCells) {
        // The test divides by 0.5 r^2, one sampling cell's area, so it counts grid cells; e.g.
        // 1000 x 1000 at r = 0.1 needs 2e8 cells and is refused.
        why << "an area of " << q.Width << " x " << q.Depth << " at spacing " << q.Radius
            << " needs too large a sampling grid for memory";
    } else if (static_cast<double>(q.Count) > PackingBound(q.Width, q.Depth, q.Radius)) {
        // Passing this bound does not promise a fit: PlaceForest still reports when the sampled
        // set falls short.
        why << q.Count << " trees cannot fit in " << q.Width << " x " << q.Depth << " at least "
            << q.Radius << " apart: at most "
            << static_cast<std::size_t>(PackingBound(q.Width, q.Depth, q.Radius))
            << " could, in the densest packing";
    }
    return why.str();
}

bool PlaceForest(const ForestRequest& q, std::vector<ForestPlacement>& out, std::string& error) {
    // out is cleared first, so on any failure it is left empty and error holds the reason.
    out.clear();
    error = CheckForestRequest(q);
    if (!error.empty()) return false;
    std::vector<std::pair<float, float>> points = SampleDisk(q);
    // A maximal dart-throwing set can hold fewer points than the packing bound, and how many
    // depends on the seed.
    if (points.size() < q.Count) {
        std::ostringstream why;
        why << q.Count << " trees do not fit in " << q.Width << " x " << q.Depth << " at least "
            << q.Radius << " apart: " << points.size() << " fit with this seed";
        error = why.str();
        return false;
    }
    // A seeded choice of Count points spreads the forest over the whole area.
    SeededStream choice(q.Seed, kChoiceStream);
    std::vector<std::size_t> order = choice.Permutation(points.size());
    order.resize(q.Count);
    // Sorting the chosen indices keeps the placements in acceptance order.
    std::sort(order.begin(), order.end());
    // Every kind appears (when there are enough trees), in a seeded order.
    SeededStream kinds(q.Seed, kKindStream);
    // Permuting 0..Count-1 and taking it modulo Kinds makes every kind appear once Count >= Kinds,
    // with counts differing by at most one: Count 5 and Kinds 2 give three of kind 0 and two of
    // kind 1.
    std::vector<std::size_t> kindOrder = kinds.Permutation(q.Count);
    SeededStream look(q.Seed, kLookStream);
    out.reserve(q.Count);
    for (std::size_t i = 0; i < q.Count; ++i) {
        ForestPlacement p;
        // Subtracting half the area centres the forest on the origin, x in [-Width/2, Width/2].
        p.X = points[order[i]].first - 0.5f * q.Width;
        p.Z = points[order[i]].second - 0.5f * q.Depth;
        p.Yaw = static_cast<float>(2.0 * std::numbers::pi * look.Uniform());
        // Float rounding of a draw just under 2 pi can give exactly 2 pi; wrapping it keeps Yaw in
        // [0, 2 pi).
        if (p.Yaw >= static_cast<float>(2.0 * std::numbers::pi)) p.Yaw = 0.0f;
        // Scale is spread evenly within 1 +/- kForestScaleSpread.
        p.Scale = static_cast<float>(1.0 + kForestScaleSpread * (2.0 * look.Uniform() - 1.0));
        p.Kind = static_cast<int>(kindOrder[i] % static_cast<std::size_t>(q.Kinds));
        out.push_back(p);
    }
    return true;
}

std::vector<std::uint64_t> ForestKindSeeds(const ForestRequest& q) {
    SeededStream stream(q.Seed, kKindStream + 1);
    std::vector<std::uint64_t> seeds;
    // One seed per kind; the result is empty when Kinds is below 1.
    for (int k = 0; k < q.Kinds; ++k)
        seeds.push_back(stream.Next());
    return seeds;
}

std::vector<std::vector<std::size_t>> ForestCells(const std::vector<ForestPlacement>& placements,
                                                  const ForestRequest& q) {
    if (placements.empty()) return {};
    // Square cells sized so that a cell holds about kCellTarget trees on average.
    const double side = std::sqrt(static_cast<double>(q.Width) * q.Depth * kCellTarget /
                                  static_cast<double>(placements.size()));
    const int columns = std::max(1, static_cast<int>(std::ceil(q.Width / side)));
    const int rows = std::max(1, static_cast<int>(std::ceil(q.Depth / side)));
    std::vector<std::vector<std::size_t>> byCell(static_cast<std::size_t>(columns) * rows);
    for (std::size_t i = 0; i < placements.size(); ++i) {
        // Adding half the width back undoes PlaceForest's centring before binning.
        const int cx =
            std::clamp(static_cast<int>((placements[i].X + 0.5 * q.Width) / side), 0, columns - 1);
        const int cz =
            std::clamp(static_cast<int>((placements[i].Z + 0.5 * q.Depth) / side), 0, rows - 1);
        byCell[static_cast<std::size_t>(cz) * columns + cx].push_back(i);
    }
    std::vector<std::vector<std::size_t>> cells;
    for (std::vector<std::size_t>& members : byCell) {
        if (members.empty()) continue;
        // Sorting by X (stably, so ties keep index order) makes each chunk below a strip of
        // neighbouring trees rather than a scatter over the cell.
        std::stable_sort(members.begin(), members.end(), [&](std::size_t a, std::size_t b) {
            return placements[a].X < placements[b].X;
        });
        // A crowded cell is split into consecutive chunks of at most kForestCellLimit trees.
        for (std::size_t start = 0; start < members.size(); start += kForestCellLimit) {
            const std::size_t end = std::min(members.size(), start + kForestCellLimit);
            std::vector<std::size_t> group(members.begin() + start, members.begin() + end);
            // Within a group the indices go back to ascending order.
            std::sort(group.begin(), group.end());
            cells.push_back(std::move(group));
        }
    }
    // Empty bins are skipped, so every returned cell holds at least one placement, in row-major
    // bin order.
    return cells;
}

} // namespace vistral::treekit
