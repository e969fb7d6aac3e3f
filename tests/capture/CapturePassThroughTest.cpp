// The capture on real GL (llvmpipe): calls pass through when not capturing, and a
// capture with forwarding records while GL still draws.
#include "EglContext.h"
#include "CaptureTesting.h"
#include "vistral/Capture.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

namespace {

using namespace vistral::capture;

class CapturePassThrough : public testsupport::GlTest {
  protected:
    void SetUp() override {
        GlTest::SetUp();
        CaptureReset();
    }
    void TearDown() override {
        CaptureReset();
        GlTest::TearDown();
    }

    // A red square over the middle of the view, compiled into a list.
    GLuint RedSquareList() {
        const GLuint list = glGenLists(1);
        glNewList(list, GL_COMPILE);
        glColor4f(1, 0, 0, 1);
        glBegin(GL_QUADS);
        glVertex3f(-0.5f, -0.5f, 0);
        glVertex3f(0.5f, -0.5f, 0);
        glVertex3f(0.5f, 0.5f, 0);
        glVertex3f(-0.5f, 0.5f, 0);
        glEnd();
        glEndList();
        return list;
    }

    // The centre pixel's red after clearing to black and calling `list`.
    int CentreRed(GLuint list) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glCallList(list);
        glFinish();
        const auto px = testsupport::ReadPixelsRGBA(kWidth, kHeight);
        return px[((kHeight / 2) * kWidth + kWidth / 2) * 4];
    }
};

TEST_F(CapturePassThrough, NotCapturingDrawsWithRealGl) {
    const GLuint list = RedSquareList();
    ASSERT_EQ(glIsList(list), GL_TRUE) << "the real GL made the list";
    EXPECT_EQ(CentreRed(list), 255);
    EXPECT_FALSE(CaptureActive());
}

TEST_F(CapturePassThrough, ForwardingCaptureRecordsWhatGlDraws) {
    CaptureBegin(CaptureMode::RecordAndForward);
    const GLuint list = RedSquareList();
    EXPECT_EQ(CentreRed(list), 255);
    const CaptureResult r = CaptureEnd();
    EXPECT_EQ(r.Triangles, 2u);
    ASSERT_EQ(r.Meshes.size(), 1u);
    EXPECT_EQ(r.Meshes[0].VertexCount(), 4u);
    EXPECT_FLOAT_EQ(r.Meshes[0].Material.Color[0], 1.0f);
    EXPECT_FLOAT_EQ(r.Meshes[0].Material.Color[1], 0.0f);
}

TEST_F(CapturePassThrough, RecordingOnlyLeavesGlUntouched) {
    const GLuint list = RedSquareList();
    CaptureBegin(CaptureMode::Record);
    glClearColor(0, 0, 1, 1); // not forwarded
    glDeleteLists(list, 1);   // not forwarded either
    CaptureEnd();
    glClearColor(0, 0, 0, 1);
    EXPECT_EQ(glIsList(list), GL_TRUE);
    EXPECT_EQ(CentreRed(list), 255);
}

} // namespace
