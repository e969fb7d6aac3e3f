// The fractal tree generator.
#include "Tavrel_SimplePlants_Ext1.h"

#include "CilindroMorph2.h"

#include "vistral/Primitives.h"
#include "vistral/RangeCheck.h"

#include <GL/gl.h>

#include <algorithm>

namespace {

// The shape of every tree.
constexpr float kAngle = 60.0f;         // leaf tilt about X, degrees
constexpr float kLenMult = 0.78f;       // length factor on entering a branch
constexpr float kThiMult = 0.6f;        // radius factor on entering a branch
constexpr float kAngleLimb = 30.0f;     // child tilt about Z, degrees
constexpr float kLimbOffset = 0.52f;    // lowest relative start height of a side limb
constexpr float kLeafSize = 0.17f;      // leaf scale relative to the branch length
constexpr std::int32_t kNumLimbs = 3;   // side limbs run 0..kNumLimbs; also the spacing divisor
constexpr std::int32_t kMaxLeaves = 16; // leaf-count base

constexpr double kLengthJitterBase = 0.75; // branch length 0.75..1.25 times Len
constexpr double kLengthJitterDivisor = 2.0;
constexpr double kJointRadiusReduction = 0.003;
constexpr std::int32_t kJointSegments = 10; // around each joint sphere
constexpr std::int32_t kBranchRings = 10;   // along each cylinder
constexpr float kCylinderTurn = -90.0f;     // the cylinder's +Z onto the branch's +Y
constexpr double kFullTurnDegrees = 360.0;
constexpr double kFlowerStandOff = 0.02;
constexpr std::int32_t kMaxBlossoms = 10;
constexpr std::int32_t kMaxApples = 5;
constexpr double kFirstChildSpacing = 120.0; // degrees, times (r + offset)
constexpr double kChildTurnOffset = 0.5;
constexpr double kMainChildPosition = 0.999; // of the branch length
constexpr float kTextureSize = 1.0f;
constexpr std::int32_t kMinQuality = 1;
constexpr std::int32_t kMaxQuality = 255;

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
    Len = Single(static_cast<double>(Len) * kLenMult);
    const float CurLen = Single((PlantsRandom() / kLengthJitterDivisor + kLengthJitterBase) * Len);
    Radius = Single(static_cast<double>(Radius) * kThiMult);
    if (emit) {
        MatTree();
        glPushMatrix();
        Sfera(0.0f, CurLen, 0.0f, Single(Radius - kJointRadiusReduction), kJointSegments, Quality,
              kTextureSize);
        glRotatef(kCylinderTurn, 1.0f, 0.0f, 0.0f);
        CilindroMorph2(0.0f, 0.0f, 0.0f, kBranchRings, Quality, Radius, CurLen, kTextureSize);
        glPopMatrix();
    }

    // Leaves: on the two outermost levels, or everywhere with BaseLeaf.
    if (Depth <= 1 || BaseLeaf) {
        const std::int32_t NumOfLeaves = vistral::CheckedSub(
            kMaxLeaves, vistral::CheckedMul(Depth, Depth, "leaf count"), "leaf count");
        const float leafScale = Single(static_cast<double>(CurLen) * kLeafSize);
        for (std::int32_t I = 0; I <= NumOfLeaves; ++I) {
            const float PosLen = Single(PlantsRandom() * CurLen);
            const float PosAngle = Single(PlantsRandom() * kFullTurnDegrees);
            if (!emit) continue;
            glPushMatrix();
            glRotatef(PosAngle, 0.0f, 1.0f, 0.0f);
            glTranslatef(0.0f, PosLen, Radius);
            glRotatef(kAngle, 1.0f, 0.0f, 0.0f);
            glPushMatrix();
            glScalef(leafScale, leafScale, leafScale);
            MdlLeaf();
            glPopMatrix();
            glPopMatrix();
        }
    }

    // Flowers and fruits on the outermost levels.
    if (Depth <= 1) {
        const std::int32_t NumOfBlossoms = kMaxBlossoms - Depth * Depth;
        const float flowerDistance = Single(static_cast<double>(Radius) + kFlowerStandOff);
        for (std::int32_t I = 0; I < NumOfBlossoms; ++I) {
            const float PosLen = Single(PlantsRandom() * CurLen);
            const float PosAngle = Single(PlantsRandom() * kFullTurnDegrees);
            if (!emit) continue;
            glPushMatrix();
            glRotatef(PosAngle, 0.0f, 1.0f, 0.0f);
            glTranslatef(0.0f, PosLen, flowerDistance);
            MdlFlower();
            glPopMatrix();
        }
    }
    if (Depth > 0 && Depth <= 1) {
        const std::int32_t NumOfApples = kMaxApples - Depth;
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
    const float commonTurn = Single((PlantsRandom() + kChildTurnOffset) * kFirstChildSpacing);
    if (emit) {
        glPushMatrix();
        glRotatef(commonTurn, 0.0f, 1.0f, 0.0f);
        glPushMatrix();
        glTranslatef(0.0f, Single(static_cast<double>(CurLen) * kMainChildPosition), 0.0f);
        glRotatef(kAngleLimb, 0.0f, 0.0f, 1.0f);
    }
    DrawTree(MdlLeaf, MdlFlower, MdlFruit, MatTree, Quality, childDepth, H, Len, Radius, BaseLeaf,
             emit);
    if (emit) glPopMatrix();
    const double limbSpacing = kFullTurnDegrees / kNumLimbs;
    for (std::int32_t I = 0; I <= kNumLimbs; ++I) {
        const float limbTurn = Single((PlantsRandom() + kChildTurnOffset) * limbSpacing);
        const float limbHeight = Single(
            (kLimbOffset + PlantsRandom() * (1.0 - static_cast<double>(kLimbOffset))) * CurLen * H);
        if (emit) {
            glRotatef(limbTurn, 0.0f, 1.0f, 0.0f);
            glPushMatrix();
            glTranslatef(0.0f, limbHeight, 0.0f);
            glRotatef(kAngleLimb, 0.0f, 0.0f, 1.0f);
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
    Quality = std::clamp(Quality, kMinQuality, kMaxQuality);
    NumLevel = std::max(NumLevel, 0);

    Tree = glGenLists(1);
    // Without a list the commands would run at once; only the stream moves on.
    const bool emit = Tree != 0;
    if (emit) glNewList(Tree, GL_COMPILE);
    DrawTree(OrNull(MdlLeaf), OrNull(MdlFlower), OrNull(MdlFruit), OrNull(MatTree), Quality,
             NumLevel, H, Len, Radius, BaseLeaf, emit);
    if (emit) glEndList();
}
