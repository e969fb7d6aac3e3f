// Forest placement: trees of a few kinds scattered by Poisson-disk sampling on a ground
// area centred on the origin, each with a seeded yaw and scale, and grouped into small
// cells for instanced drawing that viewers can still cull.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vistral::treekit {

// Each tree's scale lies within this share of 1.
constexpr float kForestScaleSpread = 0.15f;
// An instancing cell holds at most this many placements.
constexpr std::size_t kForestCellLimit = 64;
// The most placements a forest may ask for (each kind's meshes are shared, but every
// placement is a node and a sampler cell).
constexpr std::size_t kForestMaxCount = 1000000;

struct ForestRequest {
    std::size_t Count = 200;
    int Kinds = 6;
    float Width = 120.0f; // along x
    float Depth = 120.0f; // along z
    float Radius = 4.0f;  // no two trees closer than this
    std::uint64_t Seed = 1;
};

struct ForestPlacement {
    float X = 0.0f; // on the ground (y = 0), inside [-Width/2, Width/2] x [-Depth/2, Depth/2]
    float Z = 0.0f;
    float Yaw = 0.0f;   // radians about +y, in [0, 2 pi)
    float Scale = 1.0f; // within 1 +- kForestScaleSpread
    int Kind = 0;       // 0 .. Kinds - 1
};

// A reason why the request is refused before any sampling (sizes, a count beyond what
// could fit even in the densest packing, memory); empty when it may be tried.
std::string CheckForestRequest(const ForestRequest& request);

// Places the forest. False with the reason in `error` when the request is refused or the
// count does not fit at the radius (the reason says how many fit with this seed). The
// same request gives the same placements.
bool PlaceForest(const ForestRequest& request, std::vector<ForestPlacement>& out,
                 std::string& error);

// The seeds of the request's kinds, drawn from its seed.
std::vector<std::uint64_t> ForestKindSeeds(const ForestRequest& request);

// Placements grouped by square ground cells, each group at most kForestCellLimit
// placements (a crowded cell is split in order of x); groups and their members ordered.
std::vector<std::vector<std::size_t>> ForestCells(const std::vector<ForestPlacement>& placements,
                                                  const ForestRequest& request);

} // namespace vistral::treekit
