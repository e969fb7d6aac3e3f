// make_studio_buttons: draws the tree studio's button pictures into the folder named on
// the command line.
//
//   make_studio_buttons <folder>
//
// For each control, three 24-bit BMPs: <stem>N.BMP (normal), <stem>H.BMP (hover) and
// <stem>P.BMP (pressed): a disc with the control's sign on it, pure magenta outside the
// disc so the image button clips itself to the round shape. Integer arithmetic only, so
// every build writes the same bytes.

#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int kSize = 40;               // square pictures, kSize x kSize pixels
constexpr int kRadius2x = kSize - 2;    // disc radius in half pixels (19 pixels)
constexpr int kRim2x = kRadius2x - 4;   // the lighter rim is 2 pixels wide
constexpr int kGlyphScale = 3;          // each font cell is 3 x 3 pixels
constexpr int kGlyphW = 5, kGlyphH = 7; // the 5 x 7 font
constexpr int kBmpHeaderSize = 54;      // file header 14 + info header 40
constexpr int kBitsPerPixel = 24;

struct Rgb {
    std::uint8_t r, g, b;
};
constexpr Rgb kMagenta = {255, 0, 255};
constexpr Rgb kInk = {255, 255, 255};

// The three states: face colour, rim colour, sign offset (pressed sinks by a pixel).
struct Look {
    char Suffix;
    Rgb Face;
    Rgb Rim;
    int Shift;
};
constexpr std::array<Look, 3> kLooks = {{
    {'N', {40, 110, 60}, {90, 170, 110}, 0},
    {'H', {60, 150, 85}, {140, 215, 160}, 0},
    {'P', {25, 70, 40}, {60, 120, 75}, 1},
}};

// A sign as seven rows of five bits, the leftmost pixel in bit 4.
struct Glyph {
    char Name;
    std::array<std::uint8_t, kGlyphH> Rows;
};
constexpr std::array<Glyph, 20> kGlyphs = {{
    {'<', {0x02, 0x04, 0x08, 0x10, 0x08, 0x04, 0x02}},
    {'>', {0x08, 0x04, 0x02, 0x01, 0x02, 0x04, 0x08}},
    {'-', {0x00, 0x00, 0x00, 0x1F, 0x00, 0x00, 0x00}},
    {'+', {0x00, 0x04, 0x04, 0x1F, 0x04, 0x04, 0x00}},
    {'L', {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F}},
    {'F', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x10}},
    {'R', {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11}},
    {'B', {0x1E, 0x11, 0x11, 0x1E, 0x11, 0x11, 0x1E}},
    {'1', {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {'2', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}},
    {'3', {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E}},
    {'4', {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}},
    {'S', {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E}},
    {'D', {0x1C, 0x12, 0x11, 0x11, 0x11, 0x12, 0x1C}},
    {'G', {0x0E, 0x11, 0x10, 0x17, 0x11, 0x11, 0x0F}},
    {'W', {0x11, 0x11, 0x11, 0x15, 0x15, 0x1B, 0x11}},
    {'(', {0x02, 0x04, 0x08, 0x08, 0x08, 0x04, 0x02}},
    {')', {0x08, 0x04, 0x02, 0x02, 0x02, 0x04, 0x08}},
    {'v', {0x00, 0x11, 0x11, 0x0A, 0x0A, 0x04, 0x00}},
    {'^', {0x00, 0x04, 0x0A, 0x0A, 0x11, 0x11, 0x00}},
}};

// The controls' picture stems and signs, in the studio's button order.
struct Button {
    const char* Stem;
    char Sign;
};
constexpr std::array<Button, 20> kButtons = {{
    {"seedprev", '<'},    {"seednext", '>'},   {"levelsdown", '-'}, {"levelsup", '+'},
    {"leaves", 'L'},      {"flowers", 'F'},    {"fruit", 'R'},      {"baseleaf", 'B'},
    {"preset1", '1'},     {"preset2", '2'},    {"preset3", '3'},    {"preset4", '4'},
    {"save", 'S'},        {"drawnlevel", 'D'}, {"forest", 'G'},     {"wind", 'W'},
    {"winddirdown", '('}, {"winddirup", ')'},  {"windweaker", 'v'}, {"windstronger", '^'},
}};

const Glyph* FindGlyph(char name) {
    for (const Glyph& g : kGlyphs)
        if (g.Name == name) return &g;
    return nullptr;
}

// Rows top first.
std::vector<Rgb> Draw(const Glyph& glyph, const Look& look) {
    std::vector<Rgb> pixels(kSize * kSize, kMagenta);
    const int left = (kSize - kGlyphW * kGlyphScale) / 2 + look.Shift;
    const int top = (kSize - kGlyphH * kGlyphScale) / 2 + look.Shift;
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            // Distance from the centre in half pixels, to keep the disc symmetric.
            const int dx = 2 * x + 1 - kSize, dy = 2 * y + 1 - kSize;
            const int d2 = dx * dx + dy * dy;
            if (d2 > kRadius2x * kRadius2x) continue;
            Rgb c = d2 > kRim2x * kRim2x ? look.Rim : look.Face;
            const int gx = (x - left) / kGlyphScale, gy = (y - top) / kGlyphScale;
            if (x >= left && y >= top && gx < kGlyphW && gy < kGlyphH &&
                (glyph.Rows[gy] >> (kGlyphW - 1 - gx) & 1))
                c = kInk;
            pixels[y * kSize + x] = c;
        }
    }
    return pixels;
}

void PutLE(std::vector<std::uint8_t>& out, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

bool WriteBmp(const std::filesystem::path& path, const std::vector<Rgb>& pixels) {
    const int rowBytes = (kSize * 3 + 3) / 4 * 4;
    const std::uint32_t imageBytes = static_cast<std::uint32_t>(rowBytes * kSize);
    std::vector<std::uint8_t> out;
    out.push_back('B');
    out.push_back('M');
    PutLE(out, kBmpHeaderSize + imageBytes, 4);
    PutLE(out, 0, 4);
    PutLE(out, kBmpHeaderSize, 4);
    PutLE(out, 40, 4); // info header size
    PutLE(out, kSize, 4);
    PutLE(out, kSize, 4); // positive: rows bottom first
    PutLE(out, 1, 2);
    PutLE(out, kBitsPerPixel, 2);
    PutLE(out, 0, 4); // no compression
    PutLE(out, imageBytes, 4);
    PutLE(out, 2835, 4); // 72 dpi
    PutLE(out, 2835, 4);
    PutLE(out, 0, 4);
    PutLE(out, 0, 4);
    for (int y = kSize - 1; y >= 0; --y) {
        for (int x = 0; x < kSize; ++x) {
            const Rgb& c = pixels[y * kSize + x];
            out.push_back(c.b);
            out.push_back(c.g);
            out.push_back(c.r);
        }
        for (int pad = kSize * 3; pad < rowBytes; ++pad)
            out.push_back(0);
    }
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
    return static_cast<bool>(file);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    for (const Button& b : kButtons) {
        const Glyph* glyph = FindGlyph(b.Sign);
        for (const Look& look : kLooks) {
            const std::filesystem::path path =
                folder / (std::string(b.Stem) + look.Suffix + ".BMP");
            if (!glyph || !WriteBmp(path, Draw(*glyph, look))) {
                std::fprintf(stderr, "make_studio_buttons: cannot write %s\n", path.c_str());
                return 1;
            }
        }
    }
    return 0;
}
