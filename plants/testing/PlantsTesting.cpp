// Test support of the tree extension.
#include "PlantsTesting.h"

#include "RandomStreamState.h"

void PlantsRandomReset() {
    plants::RandomEngine().seed(plants::STREAM_SEED);
    plants::RandomDrawCount() = 0;
}
