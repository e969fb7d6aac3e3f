// The capture in recording mode, GL never reached: primitives into triangles, welding,
// matrices and frames, display lists, materials and texture uploads.
#include "CaptureTesting.h"
#include "vistral/Capture.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using namespace vistral::capture;

// Every test here starts with a reset and an open capture in Record mode, and ends with a reset,
// so no names, lists or textures carry from one test into the next.
class CaptureRecord : public ::testing::Test {
  protected:
    void SetUp() override {
        CaptureReset();
        CaptureBegin(CaptureMode::Record);
    }
    void TearDown() override { CaptureReset(); }
};

// n vertices on a unit circle in the XY plane, one primitive of `mode`.
void Fan(GLenum mode, int n) {
    // Each vertex sits 0.5 radians further round the circle, so up to 12 vertices (6 radians,
    // under a full turn) are all distinct and none can be welded together.
    glBegin(mode);
    for (int i = 0; i < n; ++i) {
        const float a = static_cast<float>(i) * 0.5f;
        glVertex3f(std::cos(a), std::sin(a), 0.0f);
    }
    glEnd();
}

struct ModeCase {
    GLenum Mode;
    int Vertices;
    std::size_t Triangles;
};

TEST_F(CaptureRecord, EveryTriangleModeGivesGlsTriangleCount) {
    // Leftover vertices make no triangle: 7 triangle vertices give 2, 9 quad vertices give 2 quads
    // or 4 triangles, and 8 strip vertices give (8-2)/2 = 3 quads or 6 triangles; lines and points
    // give none.
    const ModeCase cases[] = {
        {GL_TRIANGLES, 7, 2},  {GL_TRIANGLE_STRIP, 6, 4}, {GL_TRIANGLE_FAN, 6, 4},
        {GL_QUADS, 9, 4},      {GL_QUAD_STRIP, 8, 6},     {GL_POLYGON, 5, 3},
        {GL_QUAD_STRIP, 3, 0}, {GL_LINES, 4, 0},          {GL_POINTS, 3, 0},
    };
    for (const ModeCase& c : cases) {
        // Each case opens and ends a capture of its own, so its result holds that one primitive
        // alone.
        CaptureBegin(CaptureMode::Record);
        Fan(c.Mode, c.Vertices);
        const CaptureResult r = CaptureEnd();
        EXPECT_EQ(r.Triangles, c.Triangles) << "mode " << c.Mode;
        // Vertices that form no triangle, including lines, points and leftovers, must still be
        // counted as emitted.
        EXPECT_EQ(r.EmittedVertices, static_cast<std::uint64_t>(c.Vertices)) << "mode " << c.Mode;
        for (const CaptureMesh& m : r.Meshes)
            for (std::uint32_t i : m.Indices)
                EXPECT_LT(i, m.VertexCount());
    }
}

// Signed area (z of the cross product) of triangle t of the only mesh.
double Winding(const CaptureResult& r, std::size_t t) {
    // Positions hold three floats per vertex, so p(k) points at the x of corner k of triangle t; a
    // positive result means counter-clockwise in XY, as (0,0),(1,0),(0,1) gives 1·1 - 0·0 = 1.
    const CaptureMesh& m = r.Meshes.at(0);
    auto p = [&](std::size_t k) { return &m.Positions[m.Indices[t * 3 + k] * 3]; };
    const float* a = p(0);
    const float* b = p(1);
    const float* c = p(2);
    return (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]);
}

// In the order sent, strip triangle 1 is (1,0),(0,1),(1,1), with area (-1)(1) - (1)(0) = -1; the
// capture has to swap its first two corners, as GL does, for every triangle to come out positive.
TEST_F(CaptureRecord, StripsKeepTheirFrontFacesAndClockwiseFrontsAreTurned) {
    // A counter-clockwise strip: every triangle must come out counter-clockwise.
    auto strip = [] {
        glBegin(GL_TRIANGLE_STRIP);
        glVertex3f(0, 0, 0);
        glVertex3f(1, 0, 0);
        glVertex3f(0, 1, 0);
        glVertex3f(1, 1, 0);
        glVertex3f(0, 2, 0);
        glEnd();
    };
    strip();
    CaptureResult r = CaptureEnd();
    ASSERT_EQ(r.Triangles, 3u);
    for (std::size_t t = 0; t < 3; ++t)
        EXPECT_GT(Winding(r, t), 0.0) << t;

    CaptureBegin(CaptureMode::Record);
    // With clockwise fronts the same triangles are back faces, so the capture reverses each one
    // and all three come out negative; the default is restored at once so no later drawing is
    // affected.
    glFrontFace(GL_CW);
    strip();
    glFrontFace(GL_CCW);
    r = CaptureEnd();
    for (std::size_t t = 0; t < 3; ++t)
        EXPECT_LT(Winding(r, t), 0.0) << t;
}

// A vertex welds only when its position and normal both match: the first quad gives 4, the second
// adds 2 beyond the shared edge, and the third adds 4 under its new normal, so 12 emitted vertices
// make 10.
TEST_F(CaptureRecord, EqualVerticesAreWeldedAndDifferentNormalsAreNot) {
    glBegin(GL_QUADS);
    glNormal3f(0, 0, 1);
    glVertex3f(0, 0, 0);
    glVertex3f(1, 0, 0);
    glVertex3f(1, 1, 0);
    glVertex3f(0, 1, 0);
    glVertex3f(1, 0, 0); // shares an edge with the first quad
    glVertex3f(2, 0, 0);
    glVertex3f(2, 1, 0);
    glVertex3f(1, 1, 0);
    // The normal is current state, so this one holds for every vertex sent after it.
    glNormal3f(0, 1, 0); // same place, other normal: a new vertex
    glVertex3f(0, 0, 0);
    glVertex3f(1, 0, 0);
    glVertex3f(1, 1, 0);
    glVertex3f(0, 1, 0);
    glEnd();
    const CaptureResult r = CaptureEnd();
    ASSERT_EQ(r.Meshes.size(), 1u);
    EXPECT_EQ(r.Meshes[0].EmittedVertices, 12u);
    EXPECT_EQ(r.Meshes[0].VertexCount(), 10u);
    EXPECT_EQ(r.Meshes[0].TriangleCount(), 6u);
}

TEST_F(CaptureRecord, VerticesAndNormalsAreTakenToTheRootFrame) {
    glPushMatrix();
    glTranslatef(1, 2, 3);
    glRotatef(90, 0, 0, 1);
    // Transforms apply right to left, so a vertex is scaled first, then turned, then moved.
    glScalef(2, 4, 1); // non-uniform: the normal needs the inverse transpose
    glBegin(GL_TRIANGLES);
    glNormal3f(1, 1, 0);
    // The texture coordinate is set once but is current for all three vertices; only the first is
    // checked.
    glTexCoord2f(0.25f, 0.75f);
    glVertex3f(1, 0, 0);
    glVertex3f(0, 1, 0);
    glVertex3f(0, 0, 1);
    glEnd();
    glPopMatrix();
    // This triangle shares no position with the first, so all 6 vertices stay, and index 3
    // (Positions[9]) is its untransformed corner (5,0,0).
    glBegin(GL_TRIANGLES); // after the pop: the root frame again
    glVertex3f(5, 0, 0);
    glVertex3f(6, 0, 0);
    glVertex3f(5, 1, 0);
    glEnd();
    const CaptureResult r = CaptureEnd();
    ASSERT_EQ(r.Meshes.size(), 1u);
    const CaptureMesh& m = r.Meshes[0];
    ASSERT_EQ(m.VertexCount(), 6u);
    // (1,0,0) scaled to (2,0,0), turned to (0,2,0), moved to (1,4,3).
    EXPECT_NEAR(m.Positions[0], 1.0f, 1e-6);
    EXPECT_NEAR(m.Positions[1], 4.0f, 1e-6);
    EXPECT_NEAR(m.Positions[2], 3.0f, 1e-6);
    // Normal (1,1,0) through the inverse transpose: (1/2, 1/4, 0) turned by 90 degrees,
    // (-1/4, 1/2, 0), normalised.
    const double len = std::sqrt(0.0625 + 0.25);
    EXPECT_NEAR(m.Normals[0], -0.25 / len, 1e-6);
    EXPECT_NEAR(m.Normals[1], 0.5 / len, 1e-6);
    EXPECT_NEAR(m.Normals[2], 0.0, 1e-6);
    EXPECT_FLOAT_EQ(m.TexCoords[0], 0.25f);
    EXPECT_FLOAT_EQ(m.TexCoords[1], 0.75f);
    EXPECT_FLOAT_EQ(m.Positions[9], 5.0f);
    // Frames: the push made frame 1 under the root; the last triangle is in the root.
    ASSERT_EQ(r.Frames.size(), 2u);
    EXPECT_EQ(r.Frames[1].Parent, 0u);
    EXPECT_EQ(r.Frames[1].Depth, 1u);
    // Frames are kept per vertex: vertex 0 was drawn under the pushed frame and vertex 3 under the
    // root.
    EXPECT_EQ(m.Frames[0], 1u);
    EXPECT_EQ(m.Frames[3], 0u);
}

TEST_F(CaptureRecord, ListsAreStoredNotRunAndReplayUnderTheCallersMatrix) {
    const GLuint list = glGenLists(1);
    ASSERT_NE(list, 0u);
    // Compiling while recording must store the calls without running them; had the translation
    // run, the calls below would start at y = 2, not 1.
    glNewList(list, GL_COMPILE);
    glTranslatef(0, 1, 0);
    glBegin(GL_TRIANGLES);
    glVertex3f(0, 0, 0);
    glVertex3f(1, 0, 0);
    glVertex3f(0, 1, 0);
    glEnd();
    glEndList();
    EXPECT_EQ(CaptureEnd().Triangles, 0u) << "a compiled list draws nothing";

    CaptureBegin(CaptureMode::Record);
    glTranslatef(10, 0, 0);
    glCallList(list);
    // Three runs of the list (two calls and one replay) give first corners at y = 1, 2 and 3, and
    // replaying an unknown name returns false and draws nothing.
    glCallList(list); // the list's own translation accumulates, as in GL
    EXPECT_TRUE(CaptureReplayList(list));
    EXPECT_FALSE(CaptureReplayList(list + 100));
    const CaptureResult r = CaptureEnd();
    ASSERT_EQ(r.Meshes.size(), 1u);
    EXPECT_EQ(r.Triangles, 3u);
    // First corner of each triangle: (10, 1), (10, 2), (10, 3).
    const CaptureMesh& m = r.Meshes[0];
    for (std::size_t t = 0; t < 3; ++t) {
        EXPECT_FLOAT_EQ(m.Positions[m.Indices[t * 3] * 3], 10.0f) << t;
        EXPECT_FLOAT_EQ(m.Positions[m.Indices[t * 3] * 3 + 1], 1.0f + t) << t;
    }
    // The third corner of one call is the first of the next: welded.
    EXPECT_EQ(m.VertexCount(), 7u);
}

void Triangle() {
    glBegin(GL_TRIANGLES);
    glVertex3f(0, 0, 0);
    glVertex3f(1, 0, 0);
    glVertex3f(0, 1, 0);
    glEnd();
}

// Triangles 1 and 3 share texture, culling and alpha state and fall into the first mesh; meshes
// are expected in the order their state first appears.
TEST_F(CaptureRecord, MeshesAreGroupedByTextureSpriteAndCullingState) {
    GLuint tex[2];
    glGenTextures(2, tex);
    glBindTexture(GL_TEXTURE_2D, tex[0]);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_CULL_FACE);
    Triangle(); // bark-like: textured, culled
    glBindTexture(GL_TEXTURE_2D, tex[1]);
    glDisable(GL_CULL_FACE);
    glEnable(GL_ALPHA_TEST);
    glAlphaFunc(GL_GREATER, 0.4f);
    Triangle(); // sprite-like
    glDisable(GL_ALPHA_TEST);
    glEnable(GL_CULL_FACE);
    glBindTexture(GL_TEXTURE_2D, tex[0]);
    Triangle(); // back to the first material
    // tex[0] is still bound, but with texturing off the mesh must record texture 0.
    glDisable(GL_TEXTURE_2D);
    Triangle(); // untextured
    const CaptureResult r = CaptureEnd();
    ASSERT_EQ(r.Meshes.size(), 3u);
    EXPECT_EQ(r.Meshes[0].Material.Texture, tex[0]);
    EXPECT_FALSE(r.Meshes[0].Material.DoubleSided);
    EXPECT_EQ(r.Meshes[0].TriangleCount(), 2u);
    EXPECT_EQ(r.Meshes[1].Material.Texture, tex[1]);
    EXPECT_TRUE(r.Meshes[1].Material.AlphaTest);
    EXPECT_EQ(r.Meshes[1].Material.AlphaFunc, static_cast<GLenum>(GL_GREATER));
    EXPECT_FLOAT_EQ(r.Meshes[1].Material.AlphaRef, 0.4f);
    EXPECT_TRUE(r.Meshes[1].Material.DoubleSided);
    EXPECT_EQ(r.Meshes[2].Material.Texture, 0u);
}

struct UploadCase {
    const char* Name;
    GLenum Format;
    int Alignment;
    bool Mipmaps;
};

TEST_F(CaptureRecord, UploadsBecomeRgbaRowsInUploadOrder) {
    // 3 by 2 texels, rows padded to the unpack alignment.
    const UploadCase cases[] = {{"BGR, rows of 4", GL_BGR, 4, true},
                                {"RGB, packed", GL_RGB, 1, false},
                                {"BGRA", GL_BGRA, 4, false}};
    for (const UploadCase& c : cases) {
        const int comps = c.Format == GL_BGRA ? 4 : 3;
        // Rows round up to the alignment: 3 BGR texels take 9 bytes, padded to 12 at alignment 4;
        // RGB at alignment 1 stays 9; BGRA takes 16 either way.
        const int stride = (3 * comps + c.Alignment - 1) / c.Alignment * c.Alignment;
        // Padding bytes are 0xEE, so a reader that ignores the stride would pick up 0xEE in row 1.
        std::vector<std::uint8_t> data(static_cast<std::size_t>(stride) * 2, 0xEE);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x)
                for (int k = 0; k < comps; ++k)
                    data[y * stride + x * comps + k] =
                        static_cast<std::uint8_t>(y * 100 + x * 10 + k);
        GLuint name = 0;
        glGenTextures(1, &name);
        glBindTexture(GL_TEXTURE_2D, name);
        glPixelStorei(GL_UNPACK_ALIGNMENT, c.Alignment);
        if (c.Mipmaps)
            gluBuild2DMipmaps(GL_TEXTURE_2D, comps, 3, 2, c.Format, GL_UNSIGNED_BYTE, data.data());
        else
            glTexImage2D(GL_TEXTURE_2D, 0, comps, 3, 2, 0, c.Format, GL_UNSIGNED_BYTE, data.data());
        const CaptureTexture* t = CaptureFindTexture(name);
        ASSERT_NE(t, nullptr) << c.Name;
        EXPECT_EQ(t->Mipmapped, c.Mipmaps) << c.Name;
        ASSERT_EQ(t->Image.Width, 3) << c.Name;
        ASSERT_EQ(t->Image.Height, 2) << c.Name;
        // Texel (2, 1): row 1 of the upload.
        const std::uint8_t* px = &t->Image.Rgba[(1 * 3 + 2) * 4];
        // In both BGR and BGRA the first byte is blue, so red must come out as 122 and blue as
        // 120; three-component uploads get alpha 255.
        const bool bgr = c.Format != GL_RGB;
        EXPECT_EQ(px[0], bgr ? 122 : 120) << c.Name;
        EXPECT_EQ(px[1], 121) << c.Name;
        EXPECT_EQ(px[2], bgr ? 120 : 122) << c.Name;
        EXPECT_EQ(px[3], comps == 4 ? 123 : 255) << c.Name;
    }
    // Restores GL's default alignment of 4.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
}

TEST_F(CaptureRecord, RecordingAnswersNamesAndQueriesWithoutGl) {
    GLuint a = 0, b = 0;
    glGenTextures(1, &a);
    glGenTextures(1, &b);
    EXPECT_NE(a, 0u);
    EXPECT_NE(a, b);
    // As in GL, a generated name becomes a texture only when it is first bound.
    EXPECT_EQ(glIsTexture(a), GL_FALSE) << "a name is no texture before its first bind";
    glBindTexture(GL_TEXTURE_2D, a);
    EXPECT_EQ(glIsTexture(a), GL_TRUE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 2);
    GLint alignment = 0;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    EXPECT_EQ(alignment, 2);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // Two names are reserved, l1 and l1 + 1, so the next list must be l1 + 2.
    const GLuint l1 = glGenLists(2);
    EXPECT_EQ(glGenLists(1), l1 + 2);
}

} // namespace
