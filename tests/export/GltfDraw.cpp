// The fixed-function glTF drawer of the export tests.
#include "GltfDraw.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace exporttest {
namespace {

constexpr int kRgba = 4;

// The accessor's elements as floats (tightly packed float data only, as the exporter writes).
const float* Floats(const tinygltf::Model& m, int accessor) {
    const auto& a = m.accessors[accessor];
    const auto& v = m.bufferViews[a.bufferView];
    // There is no stride handling: elements are read as if packed one after another from the
    // accessor's start.
    return reinterpret_cast<const float*>(m.buffers[v.buffer].data.data() + v.byteOffset +
                                          a.byteOffset);
}

const std::uint32_t* Indices(const tinygltf::Model& m, int accessor) {
    const auto& a = m.accessors[accessor];
    const auto& v = m.bufferViews[a.bufferView];
    return reinterpret_cast<const std::uint32_t*>(m.buffers[v.buffer].data.data() + v.byteOffset +
                                                  a.byteOffset);
}

// A mip-mapping minification filter with only level 0 uploaded leaves the texture incomplete, so
// Upload builds the whole chain for exactly these four filters.
bool Mipmapped(int filter) {
    return filter == GL_NEAREST_MIPMAP_NEAREST || filter == GL_LINEAR_MIPMAP_NEAREST ||
           filter == GL_NEAREST_MIPMAP_LINEAR || filter == GL_LINEAR_MIPMAP_LINEAR;
}

// One GL texture per glTF texture, uploaded bottom row first as the engine uploads its
// images (glTF stores them top row first), so that t = 1 - v samples the same texels.
std::vector<GLuint> Upload(const tinygltf::Model& m) {
    // Entries stay 0 for textures that are skipped, so primitives using them draw with texture 0.
    std::vector<GLuint> names(m.textures.size(), 0);
    for (std::size_t i = 0; i < m.textures.size(); ++i) {
        const auto& t = m.textures[i];
        const auto& img = m.images[t.source];
        // Only 8-bit RGBA images are uploaded.
        if (img.component != kRgba || img.bits != 8) continue;
        const std::size_t row = static_cast<std::size_t>(img.width) * kRgba;
        std::vector<unsigned char> flipped(img.image.size());
        for (int y = 0; y < img.height; ++y)
            std::memcpy(&flipped[y * row], &img.image[(img.height - 1 - y) * row], row);
        // A texture without a sampler uses a default-constructed one.
        const tinygltf::Sampler s = t.sampler >= 0 ? m.samplers[t.sampler] : tinygltf::Sampler{};
        glGenTextures(1, &names[i]);
        glBindTexture(GL_TEXTURE_2D, names[i]);
        // A filter that is unset (0 or negative) falls back to trilinear minification and linear
        // magnification.
        const int minFilter = s.minFilter > 0 ? s.minFilter : GL_LINEAR_MIPMAP_LINEAR;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER,
                        s.magFilter > 0 ? s.magFilter : GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, s.wrapS);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, s.wrapT);
        // Alignment 1 because rows are width * 4 bytes with no padding; it is set back to GL's
        // default of 4 after the upload.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        if (Mipmapped(minFilter))
            gluBuild2DMipmaps(GL_TEXTURE_2D, kRgba, img.width, img.height, GL_RGBA,
                              GL_UNSIGNED_BYTE, flipped.data());
        else
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, img.width, img.height, 0, GL_RGBA,
                         GL_UNSIGNED_BYTE, flipped.data());
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    }
    return names;
}

void DrawPrimitive(const tinygltf::Model& m, const tinygltf::Primitive& p,
                   const std::vector<GLuint>& textures) {
    // A primitive without a material uses a default-constructed one.
    const tinygltf::Material mat = p.material >= 0 ? m.materials[p.material] : tinygltf::Material{};
    const int texture = mat.pbrMetallicRoughness.baseColorTexture.index;
    // The material's texture index selects the GL name that Upload created for that glTF texture.
    glBindTexture(GL_TEXTURE_2D, texture >= 0 ? textures[texture] : 0);
    const bool mask = mat.alphaMode == "MASK";
    if (mask) {
        glEnable(GL_ALPHA_TEST);
        // Fragments whose alpha is at or below the cutoff are discarded, as in the MASK mode.
        glAlphaFunc(GL_GREATER, static_cast<float>(mat.alphaCutoff));
    }
    if (mat.doubleSided) {
        glDisable(GL_CULL_FACE);
        glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, 1);
    }
    const auto& c = mat.pbrMetallicRoughness.baseColorFactor;
    glColor4f(static_cast<float>(c[0]), static_cast<float>(c[1]), static_cast<float>(c[2]),
              static_cast<float>(c[3]));
    // All three attributes must exist: at throws if one is missing.
    const float* pos = Floats(m, p.attributes.at("POSITION"));
    const float* nor = Floats(m, p.attributes.at("NORMAL"));
    const float* uv = Floats(m, p.attributes.at("TEXCOORD_0"));
    const std::uint32_t* idx = Indices(m, p.indices);
    glBegin(GL_TRIANGLES);
    for (std::size_t i = 0; i < m.accessors[p.indices].count; ++i) {
        const std::uint32_t k = idx[i];
        glNormal3fv(nor + k * 3);
        // v is flipped to 1 - v because Upload stored the image bottom row first.
        glTexCoord2f(uv[k * 2], 1.0f - uv[k * 2 + 1]);
        glVertex3fv(pos + k * 3);
    }
    glEnd();
    // The switches changed for this material are set back so the next primitive starts from
    // culling on, alpha test and two-sided lighting off.
    if (mask) glDisable(GL_ALPHA_TEST);
    if (mat.doubleSided) {
        glEnable(GL_CULL_FACE);
        glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, 0);
    }
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
}

// A node and its children under its translation, rotation and scale.
void DrawNode(const tinygltf::Model& m, int index, const std::vector<GLuint>& textures) {
    const tinygltf::Node& node = m.nodes[index];
    glPushMatrix();
    if (node.translation.size() == 3)
        glTranslated(node.translation[0], node.translation[1], node.translation[2]);
    if (node.rotation.size() == 4) {
        // w is clamped into acos's domain; s is the sine of half the angle, and x, y, z divided by
        // s give the unit axis.
        const double w = std::clamp(node.rotation[3], -1.0, 1.0);
        const double s = std::sqrt(1.0 - w * w);
        // s = 0 means w = ±1, which is no rotation, so the division by s is skipped.
        if (s > 0.0)
            glRotated(2.0 * std::acos(w) * 180.0 / M_PI, node.rotation[0] / s, node.rotation[1] / s,
                      node.rotation[2] / s);
    }
    // The calls compose as T·R·S, so the scale is applied to the vertices first and the
    // translation last.
    if (node.scale.size() == 3) glScaled(node.scale[0], node.scale[1], node.scale[2]);
    if (node.mesh >= 0)
        for (const tinygltf::Primitive& p : m.meshes[node.mesh].primitives)
            DrawPrimitive(m, p, textures);
    for (int child : node.children)
        DrawNode(m, child, textures);
    glPopMatrix();
}

} // namespace

bool LoadGltf(const std::string& file, tinygltf::Model& model, std::string& error) {
    tinygltf::TinyGLTF loader;
    std::string warning;
    // Only a name ending in lower-case ".glb" is read as binary; anything else goes to the text
    // loader.
    const bool binary = file.size() > 4 && file.substr(file.size() - 4) == ".glb";
    const bool ok = binary ? loader.LoadBinaryFromFile(&model, &error, &warning, file)
                           : loader.LoadASCIIFromFile(&model, &error, &warning, file);
    // Loader warnings are appended to error even when loading succeeds.
    if (!warning.empty()) error += warning;
    return ok;
}

void DrawGltf(const tinygltf::Model& model) {
    const std::vector<GLuint> textures = Upload(model);
    // Without a default scene, scene 0 is drawn, so the model must have at least one scene.
    const int scene = model.defaultScene >= 0 ? model.defaultScene : 0;
    for (int n : model.scenes[scene].nodes)
        DrawNode(model, n, textures);
    glBindTexture(GL_TEXTURE_2D, 0);
    // The textures exist only for this one draw; binding 0 first leaves no deleted name bound.
    glDeleteTextures(static_cast<GLsizei>(textures.size()), textures.data());
}

} // namespace exporttest
