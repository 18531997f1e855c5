// Repainting the objects of a large network through the window toolkit, as the map view does at
// every repaint: the vector layer's picture copied into the composed picture, then the sites with
// their symbols, connectors and labels drawn over it on a memory device context. The sites carry
// the program's default label (their name in the 8-point label font) and lie at random over a
// 1920 x 1080 view at zoom 0: a planner's whole network seen at once.
//
// Each repaint checks that its picture equals the plain drawing: every object painted pass by pass
// on a canvas that makes every font and measures every text through the toolkit.
#include <benchmark/benchmark.h>

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/image.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/mapobjects.h"
#include "bench/smallproject.h"
#include "map/maparea.h"
#include "map/maplabel.h"
#include "model/network.h"
#include "model/sites.h"
#include "platform/cullcanvas.h"
#include "platform/recordcanvas.h"
#include "platform/ui/wxcanvas.h"
#include "services/display.h"

namespace {
constexpr int kWidth = 1920, kHeight = 1080;
const Rect kClient{0, 0, kWidth, kHeight};

// A relay network of `count` sites at random over the view, each with one station, the default
// symbol and the default label showing its name.
class LabelScene {
public:
    explicit LabelScene(int count) {
        smallproject::StartEmptyProject();
        gAreaView->zoom = 0;
        gAreaView->view = kClient;
        NetworkData d(kRelay);
        d.number = 1;
        d.name = "Labels";
        gNetworks.push_back(std::make_unique<TNetwork>(d));
        gCurrentNetwork = gNetworks.back().get();
        uint32_t random = 12345;
        auto next = [&random] {
            random = random * 1664525u + 1013904223u;
            return random >> 8;
        };
        for (int i = 0; i < count; ++i) {
            SiteData s;
            s.id = i + 1;
            s.name = "Site#" + std::to_string(s.id);
            s.mapPosition = {static_cast<int>(next() % kWidth), static_cast<int>(next() % kHeight)};
            s.label = gSiteGeneralOptions.label;
            s.icon = gSiteGeneralOptions.icon;
            s.label.text = s.name;
            TSite* site = gCurrentNetwork->AddSite(s);
            StationData st;
            st.id = s.id;
            site->AddStation(st);
        }
        // The map under the objects: a plain picture with a few stripes.
        wxImage image(kWidth, kHeight);
        unsigned char* rgb = image.GetData();
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x, rgb += 3) {
                rgb[0] = static_cast<unsigned char>(200 + (x / 64) % 2 * 30);
                rgb[1] = static_cast<unsigned char>(210 + (y / 48) % 2 * 20);
                rgb[2] = 190;
            }
        base = wxBitmap(image);
        composed = wxBitmap(kWidth, kHeight, 24);
    }
    ~LabelScene() {
        gCurrentNetwork = nullptr;
        gNetworks.clear();
        gAreaView->view = {};
    }

    // The view's repaint: the map copied, the objects drawn through the view's canvas, skipping
    // what later label boxes hide wholly.
    void Repaint(WxTextCache& texts) {
        wxMemoryDC dc(composed);
        dc.DrawBitmap(base, 0, 0, false);
        WxCanvas canvas(dc, texts);
        CullingCanvas culled(canvas, &held);
        DrawMapObjects(culled, kClient, 1);
        culled.Flush();
        asked = culled.AskedCount();
        drawn = culled.DrawnCount();
        stamped = culled.StampedCount();
    }
    // The plain drawing: every object pass by pass, every font made and every text measured.
    void PaintPlain() {
        wxMemoryDC dc(composed);
        dc.DrawBitmap(base, 0, 0, false);
        WxCanvas canvas(dc);
        PaintInOrder(CollectMapObjects(kClient, 1), [&](TStuff& object, int pass) { object.Paint(canvas, 1, pass); });
    }
    std::vector<unsigned char> Pixels() const {
        const wxImage image = composed.ConvertToImage();
        return {image.GetData(), image.GetData() + static_cast<size_t>(kWidth) * kHeight * 3};
    }

    wxBitmap base;
    wxBitmap composed;
    CullingBuffers held;                       // kept from repaint to repaint, as the view keeps it
    size_t asked = 0, drawn = 0, stamped = 0;  // primitives of the last repaint
};

// The plain picture of a scene, made once per size.
const std::vector<unsigned char>& PlainPicture(LabelScene& scene, int count) {
    static std::map<int, std::vector<unsigned char>> pictures;
    auto it = pictures.find(count);
    if (it == pictures.end()) {
        scene.PaintPlain();
        it = pictures.emplace(count, scene.Pixels()).first;
    }
    return it->second;
}

// Arg: the number of sites. The first repaint (fonts made, texts measured) is not timed: a
// repaint keeps what the view kept.
void BM_RepaintLabels(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    LabelScene scene(count);
    const std::vector<unsigned char>& plain = PlainPicture(scene, count);
    WxTextCache texts;
    scene.Repaint(texts);
    for (auto _ : state) scene.Repaint(texts);
    state.counters["fonts"] = static_cast<double>(texts.FontCount());
    state.counters["asked"] = static_cast<double>(scene.asked);
    state.counters["drawn"] = static_cast<double>(scene.drawn);
    state.counters["stamped"] = static_cast<double>(scene.stamped);
    if (scene.Pixels() != plain) state.SkipWithError("the repaint differs from the plain drawing");
}
BENCHMARK(BM_RepaintLabels)->Arg(5000)->Arg(50000)->ArgName("sites")->Unit(benchmark::kMillisecond);

// Arg: the number of sites. The first paint after opening a project: no font made, no text
// measured, no stamp made and no buffer filled yet. Each one is timed whole.
void BM_FirstPaintLabels(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    LabelScene scene(count);
    const std::vector<unsigned char>& plain = PlainPicture(scene, count);
    for (auto _ : state) {
        WxTextCache texts;
        scene.held = CullingBuffers();
        scene.Repaint(texts);
    }
    state.counters["drawn"] = static_cast<double>(scene.drawn);
    state.counters["stamped"] = static_cast<double>(scene.stamped);
    if (scene.Pixels() != plain) state.SkipWithError("the first paint differs from the plain drawing");
}
BENCHMARK(BM_FirstPaintLabels)->Arg(5000)->Arg(50000)->ArgName("sites")->Unit(benchmark::kMillisecond);

// What the culling canvas of a repaint hands on: recorded, each text measured by the view's canvas
// as the repaint measures it, so that the same label boxes cover the same texts. Without pixels of
// its own the recording gets every shown primitive drawn, stamps included.
class ShownPrimitives : public RecordingCanvas {
public:
    explicit ShownPrimitives(WxCanvas& measuring) : RecordingCanvas({kWidth, kHeight}), measuring_(measuring) {}
    void SetFont(const FontSpec& font) override {
        RecordingCanvas::SetFont(font);
        measuring_.SetFont(font);
    }
    Size TextExtent(std::string_view utf8) override { return measuring_.TextExtent(utf8); }

private:
    WxCanvas& measuring_;
};

// Draws recorded primitives through the view's canvas, each in the state it was recorded in;
// with textsOnly, only the texts. The labels' texts lie on their boxes, never on a background of
// their own.
void Replay(const std::vector<RecordingCanvas::Op>& ops, Canvas& canvas, bool textsOnly) {
    canvas.SetTextBackground(0, false);
    for (const RecordingCanvas::Op& op : ops) {
        if (op.kind == RecordingCanvas::Kind::Text) {
            canvas.SetFont(op.font);
            canvas.SetTextColor(op.textColor);
            canvas.Text(op.points[0], op.text);
            continue;
        }
        if (textsOnly) continue;
        canvas.SetPen(op.pen);
        canvas.SetBrush(op.brush);
        switch (op.kind) {
            case RecordingCanvas::Kind::Line: canvas.Line(op.points[0], op.points[1]); break;
            case RecordingCanvas::Kind::Polyline: canvas.Polyline(op.points.data(), op.points.size()); break;
            case RecordingCanvas::Kind::Polygon: canvas.Polygon(op.points.data(), op.points.size()); break;
            case RecordingCanvas::Kind::Rectangle: canvas.Rectangle(op.rect); break;
            case RecordingCanvas::Kind::Ellipse: canvas.Ellipse(op.rect); break;
            case RecordingCanvas::Kind::FillRect: canvas.FillRect(op.rect, op.fillColor); break;
            default: break;
        }
    }
}

// The floor: the map copied and only the texts that show in the repaint's picture drawn, each in
// its font made before and its extent measured before: every repaint of the labels does at least
// this much. The texts that show are those the repaint's culling keeps; the check that they are:
// everything it keeps, drawn the same way, gives the plain picture.
void BM_RepaintLabels_Floor(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    LabelScene scene(count);
    const std::vector<unsigned char>& plain = PlainPicture(scene, count);
    WxTextCache texts;
    auto paint = [&](const std::function<void(Canvas&)>& draw) {
        wxMemoryDC dc(scene.composed);
        dc.DrawBitmap(scene.base, 0, 0, false);
        WxCanvas canvas(dc, texts);
        draw(canvas);
    };
    std::vector<RecordingCanvas::Op> shown;
    paint([&](Canvas& canvas) {
        ShownPrimitives recording(static_cast<WxCanvas&>(canvas));
        {
            CullingCanvas culled(recording);
            DrawMapObjects(culled, kClient, 1);
        }
        shown = std::move(recording.ops);
    });
    paint([&](Canvas& canvas) { Replay(shown, canvas, false); });
    if (scene.Pixels() != plain) state.SkipWithError("what the culling keeps differs from the plain drawing");
    for (auto _ : state) paint([&](Canvas& canvas) { Replay(shown, canvas, true); });
    state.counters["texts"] = static_cast<double>(std::count_if(
        shown.begin(), shown.end(), [](const auto& op) { return op.kind == RecordingCanvas::Kind::Text; }));
}
BENCHMARK(BM_RepaintLabels_Floor)->Arg(5000)->Arg(50000)->ArgName("sites")->Unit(benchmark::kMillisecond);
}  // namespace
