// Sphere and segment primitives, checked call by call through the recorder.
#include "GlRecorder.h"
#include "Vistral.h"

#include <GL/gl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

namespace {

using ::testing::ElementsAre;

constexpr double TOLERANCE = 1e-6;

// Resets both vertex globals and the recorder before each test, so every count and index starts
// from an empty log; TearDown clears GLVert3FRemove again because one test turns it on.
class Primitives : public ::testing::Test {
  protected:
    void SetUp() override {
        GLVert3FRemove = false;
        GLVert3FEnableEdit = false;
        glrec::Reset();
    }
    void TearDown() override { GLVert3FRemove = false; }
};

double Length(const std::array<double, 3>& v) {
    return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
}

// With 6 bands and 6 segments each band is one strip of 2 * (6 + 1) = 14 vertices, 6 * 14 = 84 in
// all. The first vertex is the north pole (0, 0, r) and the last is the south pole, whose t is 6 /
// 6 / 1 = 1.
TEST_F(Primitives, DemoFruitSphereHasSixStripsOfFourteenFromPoleToPole) {
    Sfera(0, 0, 0, 0.08f, 6, 6, 1.0f);
    const auto& strips = glrec::Primitives();
    ASSERT_EQ(strips.size(), 6u);
    for (const auto& s : strips) {
        EXPECT_EQ(s.Mode, static_cast<GLenum>(GL_TRIANGLE_STRIP));
        EXPECT_EQ(s.Count, 14u);
    }
    const auto& v = glrec::Vertices();
    ASSERT_EQ(v.size(), 84u);
    EXPECT_EQ(v.front().Object, (std::array<double, 3>{0, 0, 0.08f}));
    EXPECT_EQ(v.front().Normal, (std::array<double, 3>{0, 0, 1}));
    EXPECT_EQ(v.front().TexCoord, (std::array<double, 2>{0, 0}));
    EXPECT_NEAR(v.back().Object[2], -0.08, TOLERANCE);
    EXPECT_NEAR(std::hypot(v.back().Object[0], v.back().Object[1]), 0.0, TOLERANCE);
    EXPECT_FLOAT_EQ(static_cast<float>(v.back().TexCoord[1]), 1.0f);
    // Each vertex is preceded by its normal and texture coordinate.
    const auto names = glrec::CallNames();
    // The first recorded call is skipped, so calls 1 to 3 are the first vertex's normal, texture
    // coordinate and position, in that order.
    EXPECT_THAT(std::vector<std::string>(names.begin() + 1, names.begin() + 4),
                ElementsAre("glNormal3f", "glTexCoord2f", "glVertex3f"));
}

TEST_F(Primitives, SphereNormalsAreOutwardUnitAndStripsCloseTheRing) {
    // Centre (1, 2, 3), radius 0.5, 8 segments, 5 bands, TSize 2. Each normal must equal (p -
    // centre) / 0.5. s runs from 0 down to -1 / 2 = -0.5, and t from 0 up to 5 / 5 / 2 = 0.5.
    Sfera(1, 2, 3, 0.5f, 8, 5, 2.0f);
    const auto& v = glrec::Vertices();
    for (const auto& p : v) {
        const std::array<double, 3> radial{p.Object[0] - 1, p.Object[1] - 2, p.Object[2] - 3};
        EXPECT_NEAR(Length(radial), 0.5, 1e-6);
        EXPECT_NEAR(Length(p.Normal), 1.0, 1e-6);
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(p.Normal[k], radial[k] / 0.5, 1e-6);
        // TSize 2 halves the texture coordinates.
        EXPECT_LE(p.TexCoord[0], 0.0);
        EXPECT_GE(p.TexCoord[0], -0.5);
        EXPECT_LE(p.TexCoord[1], 0.5);
    }
    for (const auto& strip : glrec::Primitives()) {
        // Column 0 and column NumCircle both lie at the seam, because a longitude of 2 pi equals
        // 0. The strip repeats the seam position but gives its two copies s values of 0 and -0.5,
        // so the texture does not wrap back across the sphere.
        const auto& first = v[strip.First];
        const auto& last = v[strip.First + strip.Count - 2];
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(first.Object[k], last.Object[k], 1e-6);
        EXPECT_EQ(first.TexCoord[0], 0.0);
        EXPECT_FLOAT_EQ(static_cast<float>(last.TexCoord[0]), -0.5f);
    }
}

struct SphereCase {
    const char* What;
    std::int32_t NumCircle, NumLine;
    float TSize;
};

// Every vertex of every strip: the column's longitude and s, the band's two t values.
// More than 64 segments take the path that works each column out on the spot.
TEST_F(Primitives, SphereColumnsAndTexCoordsOnEveryStrip) {
    // 64 and 65 sit on either side of the 64-segment limit, so both ways of working out the
    // columns are checked against the same formulas.
    const SphereCase cases[] = {
        {"the demo's fruit", 6, 6, 1.0f}, {"TSize 2", 8, 5, 2.0f},
        {"64 segments", 64, 4, 1.0f},     {"65 segments", 65, 3, 1.0f},
        {"100 segments", 100, 7, 1.5f},
    };
    constexpr float radius = 2.0f;
    for (const SphereCase& c : cases) {
        SCOPED_TRACE(c.What);
        glrec::Reset();
        Sfera(1, 2, 3, radius, c.NumCircle, c.NumLine, c.TSize);
        const auto& strips = glrec::Primitives();
        ASSERT_EQ(strips.size(), static_cast<std::size_t>(c.NumLine));
        const auto& v = glrec::Vertices();
        for (std::int32_t I = 0; I < c.NumLine; ++I) {
            ASSERT_EQ(strips[I].Count, 2u * (c.NumCircle + 1));
            // The expected t is I / NumLine / TSize, divided in long double in that order and
            // rounded once to single, so EXPECT_EQ can compare exactly. For example, I = 1 and
            // NumLine = 6 give 1/6 as a single.
            const double tUpper =
                static_cast<float>(static_cast<long double>(I) / c.NumLine / c.TSize);
            const double tLower =
                static_cast<float>(static_cast<long double>(I + 1) / c.NumLine / c.TSize);
            const double latUpper = M_PI * I / c.NumLine, latLower = M_PI * (I + 1) / c.NumLine;
            for (std::int32_t J = 0; J <= c.NumCircle; ++J) {
                SCOPED_TRACE(testing::Message() << "strip " << I << " column " << J);
                // The expected s is -J / NumCircle / TSize, rounded the same way. For example, J =
                // 3, NumCircle = 6 and TSize = 1 give -0.5.
                const double s =
                    static_cast<float>(static_cast<long double>(-J) / c.NumCircle / c.TSize);
                const double longitude = 2 * M_PI * J / c.NumCircle;
                for (int edge = 0; edge < 2; ++edge) {
                    // Each column adds two vertices to the strip: its upper-band vertex at First +
                    // 2J and its lower-band vertex right after it.
                    const auto& p = v[strips[I].First + 2 * J + edge];
                    EXPECT_EQ(p.TexCoord[0], s);
                    EXPECT_EQ(p.TexCoord[1], edge == 0 ? tUpper : tLower);
                    const double lat = edge == 0 ? latUpper : latLower;
                    // The position is centre + r * (sin lat cos lon, sin lat sin lon, cos lat),
                    // with lat 0 at the +Z pole and pi at the -Z pole.
                    EXPECT_NEAR(p.Object[0], 1 + radius * std::sin(lat) * std::cos(longitude),
                                1e-5);
                    EXPECT_NEAR(p.Object[1], 2 + radius * std::sin(lat) * std::sin(longitude),
                                1e-5);
                    EXPECT_NEAR(p.Object[2], 3 + radius * std::cos(lat), 1e-5);
                }
            }
            // Column 0's s is the negated integer 0 converted: +0.0, not -0.0.
            EXPECT_FALSE(std::signbit(v[strips[I].First].TexCoord[0]));
            EXPECT_FALSE(std::signbit(v[strips[I].First + 1].TexCoord[0]));
        }
    }
}

// Each triangle's edge cross product is compared with its centroid. Because the sphere is centred
// at the origin, a positive dot product means the normal points outward, which is
// counter-clockwise winding seen from outside.
TEST_F(Primitives, SphereStripsWindCounterClockwiseSeenFromOutside) {
    Sfera(0, 0, 0, 1.0f, 10, 6, 1.0f);
    const auto& v = glrec::Vertices();
    int checked = 0;
    for (const auto& strip : glrec::Primitives()) {
        for (std::size_t k = 0; k + 2 < strip.Count; ++k) {
            // Strip triangles alternate order; even ones keep (k, k+1, k+2).
            auto a = v[strip.First + k].Object, b = v[strip.First + k + 1].Object,
                 c = v[strip.First + k + 2].Object;
            // Every odd triangle of a strip is taken with its first two vertices swapped, so all
            // triangles are read with one orientation.
            if (k % 2 == 1) std::swap(a, b);
            const std::array<double, 3> e1{b[0] - a[0], b[1] - a[1], b[2] - a[2]};
            const std::array<double, 3> e2{c[0] - a[0], c[1] - a[1], c[2] - a[2]};
            const std::array<double, 3> n{e1[1] * e2[2] - e1[2] * e2[1],
                                          e1[2] * e2[0] - e1[0] * e2[2],
                                          e1[0] * e2[1] - e1[1] * e2[0]};
            if (Length(n) < 1e-9) continue; // the pole triangles have no area
            const std::array<double, 3> centre{(a[0] + b[0] + c[0]) / 3, (a[1] + b[1] + c[1]) / 3,
                                               (a[2] + b[2] + c[2]) / 3};
            EXPECT_GT(n[0] * centre[0] + n[1] * centre[1] + n[2] * centre[2], 0.0);
            ++checked;
        }
    }
    // Guards against a pass in which every triangle was skipped as having no area.
    EXPECT_GT(checked, 0);
}

struct DegenerateCase {
    const char* What;
    float Radius;
    int NumCircle, NumLine;
    // Primitives is the expected number of strips, and VerticesEach is the expected vertex count
    // of every strip.
    std::size_t Primitives, VerticesEach;
};

TEST_F(Primitives, SphereDegenerateArgumentsEmitBoundedFiniteOutput) {
    // Zero or negative band counts give no strips. -1 segments still give one strip per band, with
    // 2 * (-1 + 1) = 0 vertices. 0 segments leave only column 0, two vertices. A radius of 0 keeps
    // the full 14 vertices.
    const DegenerateCase cases[] = {
        {"no bands", 1.0f, 6, 0, 0, 0},
        {"negative bands", 1.0f, 6, -3, 0, 0},
        {"negative segments: empty primitives", 1.0f, -1, 4, 4, 0},
        {"zero segments: two-vertex strips", 1.0f, 0, 3, 3, 2},
        {"zero radius", 0.0f, 6, 3, 3, 14},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        glrec::Reset();
        Sfera(0.5f, 0, 0, c.Radius, c.NumCircle, c.NumLine, 1.0f);
        ASSERT_EQ(glrec::Primitives().size(), c.Primitives);
        for (const auto& p : glrec::Primitives())
            EXPECT_EQ(p.Count, c.VerticesEach);
        // Empty strips still count as a glBegin, so every band opens a primitive even when it
        // holds no vertices.
        EXPECT_EQ(glrec::Count("glBegin"), c.Primitives);
        // No coordinate may be NaN or infinite, whether from a zero radius or from zero or
        // negative segment counts.
        for (const auto& v : glrec::Vertices()) {
            for (int k = 0; k < 3; ++k) {
                EXPECT_TRUE(std::isfinite(v.Object[k]));
                EXPECT_TRUE(std::isfinite(v.Normal[k]));
            }
            EXPECT_TRUE(std::isfinite(v.TexCoord[0]) && std::isfinite(v.TexCoord[1]));
        }
    }
    // A point sphere sits on its centre with unit outward normals.
    glrec::Reset();
    // Every vertex collapses onto the centre (0.5, 0, 0), yet each normal keeps unit length even
    // though the offset from the centre is zero.
    Sfera(0.5f, 0, 0, 0.0f, 6, 3, 1.0f);
    for (const auto& v : glrec::Vertices()) {
        EXPECT_EQ(v.Object, (std::array<double, 3>{0.5, 0, 0}));
        EXPECT_NEAR(Length(v.Normal), 1.0, 1e-6);
    }
}

TEST_F(Primitives, SphereUnderRemoveSendsOnlyNormalsAndTexCoords) {
    // With GLVert3FRemove on, no primitive or position is emitted. The normals and texture
    // coordinates still number 84, the same as the demo sphere's vertices.
    GLVert3FRemove = true;
    Sfera(0, 0, 0, 0.08f, 6, 6, 1.0f);
    EXPECT_EQ(glrec::Count("glBegin") + glrec::Count("glVertex3f") + glrec::Count("glEnd"), 0u);
    EXPECT_EQ(glrec::Count("glNormal3f"), 84u);
    EXPECT_EQ(glrec::Count("glTexCoord2f"), 84u);
}

TEST_F(Primitives, LineFreeSendsTwoPointsWithOptionalTexCoords) {
    // The last argument selects texture coordinates. When it is true, each of the two points sends
    // a texture coordinate before its position. The first coordinate pair is (1, -1) and the last
    // position is (-1, -1, 0).
    LineFree(1, -1, 0, -1, 1, -1, 0, -1, -1, 0, true);
    EXPECT_THAT(glrec::CallNames(),
                ElementsAre("glTexCoord2f", "glVertex3f", "glTexCoord2f", "glVertex3f"));
    EXPECT_EQ(glrec::Calls()[0].Args, (std::vector<double>{1, -1}));
    EXPECT_EQ(glrec::Calls()[3].Args, (std::vector<double>{-1, -1, 0}));
    glrec::Reset();
    LineFree(1, 1, 1, 1, 1, 2, 3, 4, 5, 6, false);
    EXPECT_THAT(glrec::CallNames(), ElementsAre("glVertex3f", "glVertex3f"));
}

TEST_F(Primitives, ProcNullCallsNothing) {
    // Records no GL call at all, so it can stand for an organ that draws nothing.
    ProcNull();
    EXPECT_TRUE(glrec::Calls().empty());
}

} // namespace
