// Test support of the tree extension, in the plants_testing library that only tests and
// benchmarks link.
#pragma once

// Puts the generator's random stream back to its state at start-up (seed 0, nothing
// drawn), so a test can rebuild trees from a known position.
void PlantsRandomReset();
