// tree_studio: one tree shaped live with keys and the engine's image buttons, drawn from
// vertex buffers at a chosen level of detail, alone or as a forest, saved as .glb with
// one click.
//
//   tree_studio [--fullscreen] [--assets DIR] [--buttons DIR] [--report]
//
// The tree's images are read from --assets (default: the current folder), the button
// pictures from --buttons; saved files go to the current folder. --report prints the
// button positions, each status change and each finished build on stdout, for scripts.
#include "StudioControls.h"
#include "StudioForest.h"
#include "StudioLod.h"
#include "StudioWind.h"
#include "TreeBuilder.h"
#include "TreeMeshes.h"
#include "TreeSave.h"

#include "Scene.h"
#include "Vistral.h"
#include "Win32.h"

#include <GL/gl.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace {

using namespace studio;

constexpr const char* kTitle = "Tree studio";
constexpr int kWindowWidth = 800;
constexpr int kWindowHeight = 600;
constexpr int kColourBits = 32;
// Light 0 at the eye, as in the demo.
constexpr float kLightW = 0.1f;

// The button rows along the top of the window: the tree and its view, then the wind.
constexpr int kFirstButtonId = 100;
constexpr int kButtonSize = 40;
constexpr int kButtonGap = 4;
constexpr int kButtonLeft = 8;
constexpr int kButtonTop = 8;
constexpr Action kFirstOfSecondRow = Action::Wind;

// Status bar parts: settings, wind, counts, news; right edges in pixels (-1: to the end),
// each wide enough for its longest usual text. The news part shows the latest message
// (saved, or why something failed) until the next tree is on screen, and the builder's
// state otherwise.
constexpr int kStatusParts = 4;
constexpr std::array<int, kStatusParts> kStatusEdges = {212, 359, 659, -1};
enum StatusPart { kPartSettings, kPartWind, kPartCounts, kPartNews };
constexpr double kMsPerSecond = 1000.0;

// Messages handled per frame at most, so a flood of input cannot stall the drawing.
constexpr int kMaxMessagesPerFrame = 256;
// Frames drawn before the button positions are reported.
constexpr int kFramesBeforeReady = 3;

struct Options {
    bool FullScreen = false;
    bool Report = false;
    std::string Assets;
    std::string Buttons = STUDIO_BUTTONS_DIR;
};

// Everything the studio holds between frames.
struct Studio {
    TreeSettings Settings = PresetSettings(1, 1); // what the user asked for last
    TreeSettings Shown;                           // what the tree on screen was built from
    TreeLods Lods;          // the shown tree's levels; its level 0 capture is what a save writes
    bool LodsBuilt = false; // all of them; level 0 alone until others are wanted
    TreeBuilder Builder;
    int Choice = 0;      // the level drawn, or kByDistance
    bool Forest = false; // the forest view instead of the one tree
    // The forest: its placements (from the shown tree's seed) and its other kinds'
    // levels (index 0 stays empty: kind 0 is the shown tree), built one per frame by
    // their own builder while the forest is shown.
    std::vector<vistral::treekit::ForestPlacement> Placements;
    std::uint32_t PlacedSeed = 0;
    std::array<TreeLods, kForestKinds> Kinds;
    std::array<std::optional<TreeSettings>, kForestKinds> KindShown;
    TreeBuilder KindBuilder;
    WindSettings Wind;
    WindClock Clock;
    // The wind over each kind's levels (index 0: the shown tree's, in both views).
    std::array<LiveWind, kForestKinds> Winds;
    std::vector<Action> Pending; // actions of this frame's input, in order
    std::array<std::string, kStatusParts> Status;
    std::string Message;   // the news part's message, until the next tree is on screen
    std::string BuildText; // the builder's state: building, rebuilt in, kept the last tree
    std::array<std::string, kStatusParts> StatusShown;
    std::vector<HWND> Buttons;
    bool Report = false;
    long Frame = 0;
};
Studio* TheStudio = nullptr;

// The command hook: a button's notification carries its control identifier.
LRESULT OnCommand(HWND, UINT, WPARAM wParam, LPARAM) {
    const int index = static_cast<int>(LOWORD(wParam)) - kFirstButtonId;
    if (TheStudio && index >= 0 && index < static_cast<int>(Controls.size()))
        TheStudio->Pending.push_back(Controls[index].Act);
    return 0;
}

// No menu: the menu switch is what routes the buttons' commands to the hook.
void NoMenu() {}

bool ParseOptions(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--fullscreen") {
            o.FullScreen = true;
        } else if (a == "--report") {
            o.Report = true;
        } else if ((a == "--assets" || a == "--buttons") && i + 1 < argc) {
            (a == "--assets" ? o.Assets : o.Buttons) = argv[++i];
        } else {
            std::fprintf(stderr,
                         "usage: %s [--fullscreen] [--assets DIR] [--buttons DIR] [--report]\n",
                         argv[0]);
            return false;
        }
    }
    return true;
}

// The engine reads images by bare name from the current folder: visit the assets folder.
void LoadTextures(const std::string& assets) {
    std::error_code ec;
    const auto here = std::filesystem::current_path(ec);
    if (!assets.empty()) std::filesystem::current_path(assets, ec);
    if (ec)
        std::fprintf(stderr, "tree_studio: cannot open %s: %s\n", assets.c_str(),
                     ec.message().c_str());
    OpenGL_Texture();
    if (!assets.empty()) std::filesystem::current_path(here, ec);
}

// One image button per control; a missing picture leaves a plain button of the same size.
void CreateButtons(Studio& s, const std::string& folder) {
    std::size_t secondRowStart = 0;
    while (secondRowStart < Controls.size() && Controls[secondRowStart].Act != kFirstOfSecondRow)
        ++secondRowStart;
    for (std::size_t i = 0; i < Controls.size(); ++i) {
        const std::string prefix = folder + "/" + Controls[i].Picture;
        BMPType = prefix.c_str();
        const int row = i < secondRowStart ? 0 : 1;
        const int column = static_cast<int>(row == 0 ? i : i - secondRowStart);
        const int x = kButtonLeft + column * (kButtonSize + kButtonGap);
        const int y = kButtonTop + row * (kButtonSize + kButtonGap);
        const HWND button = CreateWindowExA(0, IMAGEBUTTON_CLASS_NAME, Controls[i].Label,
                                            WS_CHILD | WS_VISIBLE, x, y, kButtonSize, kButtonSize,
                                            HWindow, static_cast<HMENU>(kFirstButtonId + i),
                                            GetModuleHandleA(nullptr), nullptr);
        s.Buttons.push_back(button);
    }
    BMPType = "";
}

// Hands changed parts to the status bar (and to stdout with --report).
void ShowStatus(Studio& s) {
    if (s.Status == s.StatusShown) return;
    for (int i = 0; i < kStatusParts; ++i)
        if (s.Status[i] != s.StatusShown[i])
            SendMessageA(HStatus, SB_SETTEXTA, static_cast<WPARAM>(i),
                         reinterpret_cast<LPARAM>(s.Status[i].c_str()));
    s.StatusShown = s.Status;
    if (s.Report) {
        std::string line = "STATUS";
        for (int i = 0; i < kStatusParts; ++i)
            line += (i ? " | " : " ") + s.Status[i];
        std::printf("%s\n", line.c_str());
        std::fflush(stdout);
    }
}

void Save(Studio& s) {
    const std::string name = SaveFileName(s.Shown);
    const std::string error =
        SaveTree(s.Lods.Chain.empty() ? vistral::capture::CaptureResult{} : s.Lods.Chain[0], name);
    s.Message = error.empty() ? "saved " + name : "not saved: " + error;
}

// The frame's input: settings actions change what is wanted; save writes what is shown.
void ApplyPending(Studio& s) {
    bool changed = false;
    for (Action a : s.Pending) {
        if (a == Action::Save)
            Save(s);
        else if (a == Action::DrawnLevel)
            s.Choice = NextLevelChoice(s.Choice);
        else if (a == Action::ForestView)
            s.Forest = !s.Forest;
        else
            changed = ApplyAction(a, s.Settings) || changed;
        ApplyWindAction(a, s.Wind);
    }
    s.Pending.clear();
    if (changed) s.Builder.Request(s.Settings);
    s.Status[kPartSettings] = SettingsText(s.Settings);
    s.Status[kPartWind] = WindText(s.Wind);
}

// Puts a finished build on screen, or says why it failed and keeps the old tree.
void TakeBuild(Studio& s, BuiltTree&& built) {
    char timing[64];
    if (!built.Error.empty()) {
        s.Message = "levels " + std::to_string(built.Settings.Levels) + ": " + built.Error +
                    "; kept the last tree";
        return;
    }
    const double uploadStart = static_cast<double>(GetTickCount());
    UploadLevelZero(std::move(built.Meshes), s.Lods);
    s.LodsBuilt = false;
    ForgetTree(s.Winds[0]);
    const double uploadMs = static_cast<double>(GetTickCount()) - uploadStart;
    s.Shown = built.Settings;
    std::snprintf(timing, sizeof timing, "rebuilt in %.0f ms", built.Milliseconds + uploadMs);
    s.BuildText = timing;
    s.Message.clear();
    if (s.Report) {
        std::printf("BUILT frame %ld %s\n", s.Frame, SettingsText(s.Shown).c_str());
        std::fflush(stdout);
    }
}

// Handles the waiting messages; a key press is noted before the engine takes it in.
void PumpMessages(Studio& s) {
    MSG msg;
    for (int n = 0; n < kMaxMessagesPerFrame && Active; ++n) {
        if (!PeekMessageA(&msg, 0, 0, 0, PM_NOREMOVE)) break;
        if (msg.message == WM_KEYDOWN && msg.hwnd == HWindow)
            if (const Control* c = ControlForKey(static_cast<unsigned>(msg.wParam)))
                s.Pending.push_back(c->Act);
        SetGLMsg();
    }
}

// The forest's placements for the shown tree's seed.
void PlaceTrees(Studio& s) {
    if (!s.Placements.empty() && s.PlacedSeed == s.Shown.Seed) return;
    std::string error;
    if (!vistral::treekit::PlaceForest(StudioForestRequest(s.Shown.Seed), s.Placements, error))
        s.Message = "forest: " + error;
    s.PlacedSeed = s.Shown.Seed;
}

// A finished kind: its levels replace the old ones; a failed one falls back to the tree.
void TakeKind(Studio& s, const std::array<TreeSettings, kForestKinds>& wanted, BuiltTree&& built) {
    for (int k = 1; k < kForestKinds; ++k) {
        if (!(wanted[k] == built.Settings)) continue;
        s.KindShown[k] = built.Settings;
        ForgetTree(s.Winds[k]);
        // Each kind flutters with its own seed, as the exported forest's kinds do.
        s.Winds[k].Seed = built.Settings.Seed;
        std::string error = built.Error;
        if (error.empty())
            error = BuildTreeLods(built.Meshes, built.Settings.Seed, s.Kinds[k]);
        else
            ReleaseTreeLods(s.Kinds[k]);
        if (!error.empty()) s.Message = "forest kind " + std::to_string(k) + ": " + error;
        if (s.Report) {
            std::printf("KIND %d frame %ld %s\n", k, s.Frame, SettingsText(built.Settings).c_str());
            std::fflush(stdout);
        }
        return;
    }
}

// The shown tree's other levels, once a level other than 0 or the forest is wanted, in a
// frame where the tree's builder did nothing. True when they were built this frame.
bool StepLevels(Studio& s, bool treeStepped) {
    if (s.LodsBuilt || s.Lods.Empty() || treeStepped || (s.Choice == 0 && !s.Forest)) return false;
    // Taken out first: building the levels replaces the chain it is level 0 of.
    const vistral::capture::CaptureResult tree = std::move(s.Lods.Chain[0]);
    const std::string error = BuildTreeLods(tree, s.Shown.Seed, s.Lods);
    if (!error.empty()) s.Message = error;
    ForgetTree(s.Winds[0]);
    s.LodsBuilt = true;
    return true;
}

// The forest's other kinds, while it is shown: one build at a time, and only in frames
// where the tree itself neither builds, nor started or finished a build.
void StepKinds(Studio& s, bool treeStepped) {
    if (!s.Forest || s.Lods.Empty() || treeStepped || s.Builder.Busy()) return;
    const std::array<TreeSettings, kForestKinds> wanted = ForestKindSettings(s.Shown);
    if (!s.KindBuilder.Busy())
        for (int k = 1; k < kForestKinds; ++k)
            if (!(s.KindShown[k] == wanted[k])) {
                s.KindBuilder.Request(wanted[k]);
                break;
            }
    if (auto built = s.KindBuilder.Step()) TakeKind(s, wanted, std::move(*built));
}

// The frame's trees at the chosen level; the counts part says what was drawn.
void DrawTrees(Studio& s) {
    ForestCounts counts;
    std::string text;
    if (s.Forest) {
        PlaceTrees(s);
        counts = DrawForestFrame(s.Placements, {&s.Lods, &s.Kinds[1], &s.Kinds[2], &s.Kinds[3]},
                                 s.Choice, {&s.Winds[0], &s.Winds[1], &s.Winds[2], &s.Winds[3]});
        text = "forest " + LevelChoiceText(s.Choice);
        if (s.Choice == kByDistance) text += " " + ForestLevelsText(counts);
    } else {
        counts = DrawTreeFrame(s.Lods, s.Choice, &s.Winds[0]);
        text = LevelChoiceText(s.Choice);
        for (int level = 0; s.Choice == kByDistance && level < kByDistance; ++level)
            if (counts.Trees[level] > 0) text += ": " + LevelChoiceText(level);
    }
    text += "  " + std::to_string(counts.Triangles) + " triangles";
    // A lone impostor's points; a forest's would not fit the part, and its impostors are
    // counted among the trees per level.
    if (!s.Forest && counts.Points > 0) text += "  " + std::to_string(counts.Points) + " points";
    s.Status[kPartCounts] = text;
}

// The frame's pose of every tree the frame draws: the shown tree, and in the forest its
// other kinds, all on one clock. The drawing skins the levels it takes.
void PoseWinds(Studio& s) {
    const double seconds = WindSeconds(s.Clock, s.Wind, GetTickCount() / kMsPerSecond);
    for (int k = 0; k < (s.Forest ? kForestKinds : 1); ++k) {
        const TreeLods& lods = k == 0 ? s.Lods : s.Kinds[static_cast<std::size_t>(k)];
        if (lods.Chain.empty()) continue;
        const std::string error =
            PoseTreeWind(s.Winds[static_cast<std::size_t>(k)], s.Wind, lods.Chain[0], seconds);
        if (!error.empty())
            s.Message = (k ? "forest kind " + std::to_string(k) + ": " : "") + error;
    }
}

void ReportButtons(const Studio& s) {
    for (std::size_t i = 0; i < s.Buttons.size(); ++i) {
        POINT centre = {kButtonSize / 2, kButtonSize / 2};
        ClientToScreen(s.Buttons[i], &centre);
        std::printf("BUTTON %s %ld %ld\n", Controls[i].Picture, static_cast<long>(centre.x),
                    static_cast<long>(centre.y));
    }
    POINT middle = {Width / 2, Height / 2};
    ClientToScreen(HWindow, &middle);
    std::printf("READY %ld %ld\n", static_cast<long>(middle.x), static_cast<long>(middle.y));
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    if (!ParseOptions(argc, argv, options)) return 2;
    static Studio s;
    TheStudio = &s;
    s.Report = options.Report;

    ShowStatusBar = true;
    MaxStatusItem = kStatusParts;
    for (int i = 0; i < kStatusParts; ++i)
        StatusItem[i + 1] = kStatusEdges[i];
    CreateMenuBar = NoMenu;
    GetInputCommand = OnCommand;
    ShowMenuBar = true;
    OGLWindowSetting(ARROW, "", GENERIC, "");
    CreateOGLWindow(kTitle, kWindowWidth, kWindowHeight, kColourBits, options.FullScreen);
    // The frame rate in the title, counted over the engine's interval.
    ViewFPS = true;
    SetTimer(HWindow, FPS_TIMER, static_cast<UINT>(AddIntervalFPS), nullptr);

    OpenGL_Init(kFarDistance, kClear, kClear, kClear, kClear);
    SetGLRefractive();
    SetGLLight(GL_LIGHT0, 0.0f, 0.0f, 0.0f, kLightW);
    LoadTextures(options.Assets);
    CreateButtons(s, options.Buttons);

    s.Builder.Request(s.Settings);
    do {
        PumpMessages(s);
        if (!Active) break;
        ApplyPending(s);
        const std::uint64_t startedBefore = s.Builder.BuildsStarted();
        bool treeStepped = false;
        if (auto built = s.Builder.Step()) {
            TakeBuild(s, std::move(*built));
            treeStepped = true;
        }
        treeStepped = treeStepped || s.Builder.BuildsStarted() != startedBefore;
        treeStepped = StepLevels(s, treeStepped) || treeStepped;
        StepKinds(s, treeStepped);
        if (s.Builder.Busy())
            s.BuildText = "building... " + std::to_string(s.Builder.BusySeconds()) + " s";
        PoseWinds(s);
        DrawTrees(s);
        s.Status[kPartNews] = s.Message.empty() ? s.BuildText : s.Message;
        ShowStatus(s);
        SwapBuffers(DCWindow);
        ++FPSCount;
        if (++s.Frame == kFramesBeforeReady && s.Report) ReportButtons(s);
    } while (Active);
    ReleaseTreeLods(s.Lods);
    for (TreeLods& kind : s.Kinds)
        ReleaseTreeLods(kind);
    for (HWND b : s.Buttons)
        DestroyWindow(b);
    DeleteOGLWindow();
    return 0;
}
