// Scene set-up: the five textures and the four tree display lists.
#include "Scene.h"
#include "SceneTable.h"

#include "Tavrel_SimplePlants_Ext1.h"
#include "Vistral.h"

vistral::RangeArray<std::uint32_t, 0, kTreeCount - 1, "Tree"> Tree = {};

// The four trees: full, leafy only, a short flowering one, a small fruit tree.
const SceneTreeShape SceneTreeShapes[kTreeCount] = {
    {MdlFoglieAlbero, MdlFioreAlbero, MdlFruttoAlbero, 3, 1.0f, 5.76f, 0.1536f, true},
    {MdlFoglieAlbero, ProcNull, ProcNull, 3, 1.0f, 5.76f, 0.1536f, false},
    {MdlFoglieAlbero, MdlFioreAlbero, ProcNull, 3, 0.07f, 4.32f, 0.1536f, false},
    {MdlFoglieAlbero, ProcNull, MdlFruttoAlbero, 2, 1.0f, 2.16f, 0.1344f, true},
};

// Loads the five images into their slots.
void OpenGL_Texture() {
    TextureLoadID("Floor05.bmp", kGroundSlot);
    TextureLoadID("corteccia02.bmp", kBarkSlot);
    TextureLoadID("rosso.bmp", kFruitSlot);
    TextureLoadTGAID("acacia.tga", kLeafSlot);
    TextureLoadTGAID("giglio.tga", kFlowerSlot);
}

// Textures first, then the four trees.
void OpenGL_CreateList() {
    OpenGL_Texture();
    // All four trees draw from one random stream, so their order fixes their shapes.
    for (int i = 0; i < kTreeCount; ++i) {
        const SceneTreeShape& s = SceneTreeShapes[i];
        Tree3AdvancedFractal3D(Tree[i], s.Leaf, s.Flower, s.Fruit, MatAlbero, kSceneTreeQuality,
                               s.NumLevel, s.H, s.Len, s.Radius, s.BaseLeaf);
    }
}
