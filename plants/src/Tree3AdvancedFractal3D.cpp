// The fractal tree generator.
#include "Tavrel_SimplePlants_Ext1.h"

#include "CilindroMorph2.h"

#include "vistral/Primitives.h"
#include "vistral/RangeCheck.h"

#include <GL/gl.h>

#include <algorithm>

namespace {

// The shape of every tree.
constexpr float ANGLE = 60.0f;          // leaf tilt about X, degrees
constexpr float LEN_MULT = 0.78f;       // length factor on entering a branch
constexpr float THI_MULT = 0.6f;        // radius factor on entering a branch
constexpr float ANGLE_LIMB = 30.0f;     // child tilt about Z, degrees
constexpr float LIMB_OFFSET = 0.52f;    // lowest relative start height of a side limb
constexpr float LEAF_SIZE = 0.17f;      // leaf scale relative to the branch length
constexpr std::int32_t NUM_LIMBS = 3;   // side limbs run 0..NUM_LIMBS; also the spacing divisor
constexpr std::int32_t MAX_LEAVES = 16; // leaf-count base

constexpr double LENGTH_JITTER_BASE = 0.75; // branch length 0.75..1.25 times Len
constexpr double LENGTH_JITTER_DIVISOR = 2.0;
constexpr double JOINT_RADIUS_REDUCTION = 0.003;
constexpr std::int32_t JOINT_SEGMENTS = 10; // around each joint sphere
constexpr std::int32_t BRANCH_RINGS = 10;   // along each cylinder
constexpr float CYLINDER_TURN = -90.0f;     // the cylinder's +Z onto the branch's +Y
constexpr double FULL_TURN_DEGREES = 360.0;
constexpr double FLOWER_STAND_OFF = 0.02;
constexpr std::int32_t MAX_BLOSSOMS = 10;
constexpr std::int32_t MAX_APPLES = 5;
constexpr double FIRST_CHILD_SPACING = 120.0; // degrees, times (r + offset)
constexpr double CHILD_TURN_OFFSET = 0.5;
constexpr double MAIN_CHILD_POSITION = 0.999; // of the branch length
constexpr float TEXTURE_SIZE = 1.0f;
constexpr std::int32_t MIN_QUALITY = 1;
constexpr std::int32_t MAX_QUALITY = 255;

inline float Single(double value) {
    return static_cast<float>(value);
}

// One branch and everything growing from it; Depth levels still to grow. BaseLeaf is the
// call's: leaves on the inner levels too. Without Emit only the stream is advanced (there
// is no list to fill).
void DrawTree(TavrelProcedure MdlLeaf, TavrelProcedure MdlFlower, TavrelProcedure MdlFruit,
              TavrelProcedure MatTree, std::int32_t Quality, std::int32_t Depth, float H, float Len,
              float Radius, bool BaseLeaf, bool emit) {

    // The branch.
    Len = Single(static_cast<double>(Len) * LEN_MULT);
    const float CurLen =
        Single((PlantsRandom() / LENGTH_JITTER_DIVISOR + LENGTH_JITTER_BASE) * Len);
    Radius = Single(static_cast<double>(Radius) * THI_MULT);
    if (emit) {
        MatTree();
        glPushMatrix();
        Sfera(0.0f, CurLen, 0.0f, Single(Radius - JOINT_RADIUS_REDUCTION), JOINT_SEGMENTS, Quality,
              TEXTURE_SIZE);
        glRotatef(CYLINDER_TURN, 1.0f, 0.0f, 0.0f);
        CilindroMorph2(0.0f, 0.0f, 0.0f, BRANCH_RINGS, Quality, Radius, CurLen, TEXTURE_SIZE);
        glPopMatrix();
    }

    // Leaves: on the two outermost levels, or everywhere with BaseLeaf.
    if (Depth <= 1 || BaseLeaf) {
        const std::int32_t NumOfLeaves = vistral::CheckedSub(
            MAX_LEAVES, vistral::CheckedMul(Depth, Depth, "leaf count"), "leaf count");
        const float leafScale = Single(static_cast<double>(CurLen) * LEAF_SIZE);
        for (std::int32_t I = 0; I <= NumOfLeaves; ++I) {
            const float PosLen = Single(PlantsRandom() * CurLen);
            const float PosAngle = Single(PlantsRandom() * FULL_TURN_DEGREES);
            if (!emit) continue;
            glPushMatrix();
            glRotatef(PosAngle, 0.0f, 1.0f, 0.0f);
            glTranslatef(0.0f, PosLen, Radius);
            glRotatef(ANGLE, 1.0f, 0.0f, 0.0f);
            glPushMatrix();
            glScalef(leafScale, leafScale, leafScale);
            MdlLeaf();
            glPopMatrix();
            glPopMatrix();
        }
    }

    // Flowers and fruits on the outermost levels.
    if (Depth <= 1) {
        const std::int32_t NumOfBlossoms = MAX_BLOSSOMS - Depth * Depth;
        const float flowerDistance = Single(static_cast<double>(Radius) + FLOWER_STAND_OFF);
        for (std::int32_t I = 0; I < NumOfBlossoms; ++I) {
            const float PosLen = Single(PlantsRandom() * CurLen);
            const float PosAngle = Single(PlantsRandom() * FULL_TURN_DEGREES);
            if (!emit) continue;
            glPushMatrix();
            glRotatef(PosAngle, 0.0f, 1.0f, 0.0f);
            glTranslatef(0.0f, PosLen, flowerDistance);
            MdlFlower();
            glPopMatrix();
        }
    }
    if (Depth > 0 && Depth <= 1) {
        const std::int32_t NumOfApples = MAX_APPLES - Depth;
        for (std::int32_t I = 0; I < NumOfApples; ++I) {
            if (emit) glPushMatrix();
            const float PosLen = Single(PlantsRandom() * CurLen);
            if (!emit) continue;
            glTranslatef(0.0f, PosLen, Radius);
            MdlFruit();
            glPopMatrix();
        }
    }

    // Children: the main child at the tip, then the side limbs, each turned further.
    if (Depth == 0) return;
    const std::int32_t childDepth = Depth - 1;
    const float commonTurn = Single((PlantsRandom() + CHILD_TURN_OFFSET) * FIRST_CHILD_SPACING);
    if (emit) {
        glPushMatrix();
        glRotatef(commonTurn, 0.0f, 1.0f, 0.0f);
        glPushMatrix();
        glTranslatef(0.0f, Single(static_cast<double>(CurLen) * MAIN_CHILD_POSITION), 0.0f);
        glRotatef(ANGLE_LIMB, 0.0f, 0.0f, 1.0f);
    }
    DrawTree(MdlLeaf, MdlFlower, MdlFruit, MatTree, Quality, childDepth, H, Len, Radius, BaseLeaf,
             emit);
    if (emit) glPopMatrix();
    const double limbSpacing = FULL_TURN_DEGREES / NUM_LIMBS;
    for (std::int32_t I = 0; I <= NUM_LIMBS; ++I) {
        const float limbTurn = Single((PlantsRandom() + CHILD_TURN_OFFSET) * limbSpacing);
        const float limbHeight = Single(
            (LIMB_OFFSET + PlantsRandom() * (1.0 - static_cast<double>(LIMB_OFFSET))) * CurLen * H);
        if (emit) {
            glRotatef(limbTurn, 0.0f, 1.0f, 0.0f);
            glPushMatrix();
            glTranslatef(0.0f, limbHeight, 0.0f);
            glRotatef(ANGLE_LIMB, 0.0f, 0.0f, 1.0f);
        }
        DrawTree(MdlLeaf, MdlFlower, MdlFruit, MatTree, Quality, childDepth, H, Len, Radius,
                 BaseLeaf, emit);
        if (emit) glPopMatrix();
    }
    if (emit) glPopMatrix();
}

// A null callback draws nothing, like ProcNull.
TavrelProcedure OrNull(TavrelProcedure proc) {
    return proc ? proc : ProcNull;
}

} // namespace

// Compiles one tree into a new display list (see the header for the safe limits).
void Tree3AdvancedFractal3D(std::uint32_t& Tree, TavrelProcedure MdlLeaf, TavrelProcedure MdlFlower,
                            TavrelProcedure MdlFruit, TavrelProcedure MatTree, std::int32_t Quality,
                            std::int32_t NumLevel, float H, float Len, float Radius,
                            bool BaseLeaf) {
    Quality = std::clamp(Quality, MIN_QUALITY, MAX_QUALITY);
    NumLevel = std::max(NumLevel, 0);

    Tree = glGenLists(1);
    // Without a list the commands would run at once; only the stream moves on.
    const bool emit = Tree != 0;
    if (emit) glNewList(Tree, GL_COMPILE);
    DrawTree(OrNull(MdlLeaf), OrNull(MdlFlower), OrNull(MdlFruit), OrNull(MatTree), Quality,
             NumLevel, H, Len, Radius, BaseLeaf, emit);
    if (emit) glEndList();
}
