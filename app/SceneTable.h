// The demo scene's tables, for programs that rebuild its trees or its ground outside
// the demo (the tree exporter): the shape arguments of the four trees, where they
// stand, and the ground. The demo itself reads the same tables.
#pragma once

#include "Scene.h"
#include "vistral/Types.h"

// Every tree of the scene uses six segments around its branches.
constexpr int kSceneTreeQuality = 6;

// The shape arguments of one tree, in the generator's argument order (MatAlbero is
// every tree's bark material).
struct SceneTreeShape {
    TavrelProcedure Leaf;
    TavrelProcedure Flower;
    TavrelProcedure Fruit;
    int NumLevel;
    float H;
    float Len;
    float Radius;
    bool BaseLeaf;
};

// The four trees in build order: full, leafy only, a short flowering one, a small fruit tree.
extern const SceneTreeShape SceneTreeShapes[kTreeCount];
// Where the four trees stand on the ground (world frame).
extern const TGLVector SceneTreePositions[kTreeCount];

// The ground quad with its texture, in the world frame, as each frame draws it.
void DrawGround();
