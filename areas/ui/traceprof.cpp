/*
 * Shows the terrain and the signal levels along one trace in a window of its own, and calculates,
 * loads, compares, saves and prints those levels. The frame builds the tool bar and status bar
 * first, then the chart window, which owns a TraceProfileModel and turns tool clicks into model
 * calls and repaints. Painting works from the model and the snapshot made by View; the status bar
 * doubles as the progress display of a calculation. Open frames stand in one shared list, used to
 * retitle them after a rename and to close them for a given trace, where Forget has to come before
 * Destroy.
 */
#include "areas/ui/traceprof.h"

#include <wx/app.h>
#include <wx/dcbuffer.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/evtloop.h>
#include <wx/graphics.h>
#include <wx/settings.h>
#include <wx/spinbutt.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>
#include <wx/utils.h>

#include <algorithm>

#include "areas/traces.h"
#include "model/network.h"
#include "platform/error.h"
#include "platform/prompts.h"
#include "platform/strutil.h"
#include "platform/ui/modal.h"
#include "platform/ui/wxcanvas.h"
#include "services/display.h"
#include "services/messages.h"
#include "services/paths.h"
#include "services/texts.h"
#include "services/ui/dibprint.h"
#include "services/ui/filedialog.h"
#include "services/ui/printing.h"
#include "services/ui/progresswin.h"
#include "services/ui/runwindow.h"
#include "services/ui/shell.h"
#include "services/ui/uitext.h"

namespace {
// A levels file whose nodes are not the trace's: Yes goes on loading.
bool AskOtherNodes() {
    return CurrentPrompts().Show(TraceProfileModel::OtherNodesQuestion(), tr("Warning..."),
                                 kMbYesNo | kMbIconQuestion) == kIdYes;
}

const wxColour kLightGrey(211, 211, 211);

// The open windows, without ownership: a frame enters at the end of its constructor and leaves in
// its destructor, or earlier in CloseTraceProfilesOf.
std::vector<TTraceProfileFrame*>& Frames() {
    static std::vector<TTraceProfileFrame*> frames;
    return frames;
}

// The pictures of the tool bar, drawn on a transparent square.
template <class Draw>
wxBitmap Glyph(int size, Draw draw) {
    // A new image has no alpha channel; it is added and zeroed, so that whatever draw leaves
    // untouched stays transparent.
    wxImage image(size, size);
    image.InitAlpha();
    std::fill(image.GetAlpha(), image.GetAlpha() + size * size, 0);
    std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(image));
    if (gc) draw(*gc, static_cast<double>(size));
    // The context must be gone before the image is read, as its drawing is sure to be in the image
    // only then.
    gc.reset();
    return wxBitmap(image);
}

// Coordinates in these drawing helpers are fractions of the side s, with y growing downwards, so
// one drawing serves different sizes: at s = 24 the peak (0.72, 0.25) falls on (17.28, 6).
void Hill(wxGraphicsContext& gc, double s, const wxColour& fill) {
    wxGraphicsPath p = gc.CreatePath();
    p.MoveToPoint(s * 0.05, s * 0.9);
    p.AddLineToPoint(s * 0.3, s * 0.45);
    p.AddLineToPoint(s * 0.5, s * 0.65);
    p.AddLineToPoint(s * 0.72, s * 0.25);
    p.AddLineToPoint(s * 0.95, s * 0.9);
    p.CloseSubpath();
    gc.SetPen(wxPen(*wxBLACK, 1));
    gc.SetBrush(wxBrush(fill));
    gc.DrawPath(p);
}

void Curve(wxGraphicsContext& gc, double s, const wxColour& colour, double lift) {
    gc.SetPen(wxPen(colour, 2));
    wxGraphicsPath p = gc.CreatePath();
    p.MoveToPoint(s * 0.08, s * (0.35 + lift));
    p.AddCurveToPoint(s * 0.35, s * (0.9 + lift), s * 0.6, s * (0.1 + lift), s * 0.92, s * (0.6 + lift));
    gc.StrokePath(p);
}

void Drive(wxGraphicsContext& gc, double s, double x, double y) {
    gc.SetPen(wxPen(*wxBLACK, 1));
    gc.SetBrush(wxBrush(wxColour(180, 180, 190)));
    gc.DrawRectangle(s * x, s * y, s * 0.5, s * 0.2);
    gc.SetBrush(wxBrush(wxColour(40, 160, 40)));
    gc.DrawRectangle(s * (x + 0.38), s * (y + 0.07), s * 0.06, s * 0.06);
}

// The sign of head turns the barbs back towards the tail. For the Load picture, from 0.65 to 0.08,
// the arrow points up and the barbs end at 0.08 + 0.12 = 0.2; for Save, ending at 0.65, they end
// at 0.53.
void Arrow(wxGraphicsContext& gc, double s, double x, double from, double to) {
    gc.SetPen(wxPen(wxColour(30, 60, 120), 2));
    gc.StrokeLine(s * x, s * from, s * x, s * to);
    const double head = to < from ? 0.12 : -0.12;
    gc.StrokeLine(s * x, s * to, s * (x - 0.12), s * (to + head));
    gc.StrokeLine(s * x, s * to, s * (x + 0.12), s * (to + head));
}

// An id without a case here gets the printer, so a new tool needs its own case to be told apart
// from Print.
wxBitmap ToolPicture(int id, int size = 24) {
    switch (id) {
        case kProfileTerrain:
            return Glyph(size, [](wxGraphicsContext& gc, double s) { Hill(gc, s, wxColour(60, 160, 60)); });
        case kProfileLevelBands:
            return Glyph(size, [](wxGraphicsContext& gc, double s) {
                Hill(gc, s, wxColour(230, 200, 40));
                gc.SetPen(wxPen(wxColour(220, 40, 40), 3));
                gc.StrokeLine(s * 0.62, s * 0.85, s * 0.72, s * 0.3);
                gc.SetPen(wxPen(wxColour(40, 90, 220), 3));
                gc.StrokeLine(s * 0.25, s * 0.85, s * 0.3, s * 0.5);
            });
        case kProfileLevels:
            return Glyph(size, [](wxGraphicsContext& gc, double s) {
                gc.SetPen(wxPen(wxColour(150, 150, 150), 1));
                for (double k = 0.2; k < 1; k += 0.2) {
                    gc.StrokeLine(s * 0.05, s * k, s * 0.95, s * k);
                    gc.StrokeLine(s * k, s * 0.05, s * k, s * 0.95);
                }
                Curve(gc, s, wxColour(220, 30, 30), 0);
            });
        case kProfileCompare:
            return Glyph(size, [](wxGraphicsContext& gc, double s) {
                Curve(gc, s, wxColour(220, 30, 30), -0.1);
                Curve(gc, s, wxColour(30, 60, 220), 0.15);
            });
        case kProfileLoad:
            return Glyph(size, [](wxGraphicsContext& gc, double s) {
                Drive(gc, s, 0.25, 0.72);
                Arrow(gc, s, 0.5, 0.65, 0.08);
            });
        case kProfileSave:
            return Glyph(size, [](wxGraphicsContext& gc, double s) {
                Drive(gc, s, 0.25, 0.72);
                Arrow(gc, s, 0.5, 0.08, 0.65);
            });
        case kProfileSaveAs:
            return Glyph(size, [](wxGraphicsContext& gc, double s) {
                Drive(gc, s, 0.02, 0.75);
                Drive(gc, s, 0.48, 0.75);
                Arrow(gc, s, 0.5, 0.05, 0.65);
            });
        case kProfileCalculate:
            return Glyph(size, [](wxGraphicsContext& gc, double s) {
                gc.SetPen(wxPen(*wxBLACK, 1));
                gc.SetBrush(wxBrush(wxColour(200, 200, 210)));
                gc.DrawRectangle(s * 0.18, s * 0.05, s * 0.64, s * 0.9);
                gc.SetBrush(wxBrush(wxColour(170, 220, 170)));
                gc.DrawRectangle(s * 0.26, s * 0.12, s * 0.48, s * 0.2);
                gc.SetBrush(wxBrush(wxColour(90, 90, 100)));
                for (int r = 0; r < 3; ++r)
                    for (int c = 0; c < 3; ++c)
                        gc.DrawRectangle(s * (0.27 + 0.16 * c), s * (0.42 + 0.16 * r), s * 0.1, s * 0.1);
            });
        default:  // the printer
            return Glyph(size, [](wxGraphicsContext& gc, double s) {
                gc.SetPen(wxPen(*wxBLACK, 1));
                gc.SetBrush(wxBrush(*wxWHITE));
                gc.DrawRectangle(s * 0.28, s * 0.08, s * 0.44, s * 0.3);
                gc.SetBrush(wxBrush(wxColour(120, 120, 130)));
                gc.DrawRectangle(s * 0.1, s * 0.36, s * 0.8, s * 0.36);
                gc.SetBrush(wxBrush(*wxWHITE));
                gc.DrawRectangle(s * 0.28, s * 0.6, s * 0.44, s * 0.32);
            });
    }
}

wxString LevelFilter() {
    return wxString::Format("%s|*.trs;*.TRS|%s|*", Tr("Level Files (*.trs)"), Tr("All Files (*.*)"));
}

// The caption of a trace's profile window: "Trace " + the trace's name + "Trace Profile Analysis".
std::string TraceProfileCaption(const TTrace& trace) {
    return std::string(tr("Trace ")) + trace.GetTraceName() + tr("Trace Profile Analysis");
}

// The title of the printed picture by display mode.
const char* PrintTitle(int mode) {
    switch (mode) {
        case kShowLevelBands: return N_("Signal Level Prediction along the Trace");
        case kShowLevels: return N_("Signal Level Diagram along the Trace");
        case kShowComparison: return N_("Compare Signal Level Diagrams along the Trace");
        default: return N_("Trace Profile");
    }
}
}  // namespace

// ---------------------------------------------------------------------------------------------
TProgressStatus::TProgressStatus(wxWindow* parent) : wxStatusBar(parent, wxID_ANY, wxSTB_SIZEGRIP) {
    // Fields of 9, 20 and 7 characters and the level's, widened to their longest texts so that no
    // reading is cut.
    int widths[] = {-1, 0, 0, 0, 0};
    {
        wxClientDC dc(this);
        dc.SetFont(ToWxFont(LogFontSpec(ReportFont(), dc.GetPPI().y)));
        const int cw = std::max(1, static_cast<int>(dc.GetCharWidth()));
        auto width = [&](int chars, const std::string& longest) {
            // Takes the larger of the nominal character count and the measured sample with one
            // character of space on each side. With cw = 7, nine characters give 63 pixels; a
            // sample 70 pixels wide gives 70 + 14 = 84, and 84 wins.
            return std::max(chars * cw, dc.GetTextExtent(wxString::FromUTF8(longest.c_str())).x + 2 * cw);
        };
        widths[1] = width(9, HeightReadout(8888, 888));
        widths[2] = width(20, DistanceReadout(888.8));
        widths[3] = width(7, StepReadout(8888));
        widths[4] = width(16, std::max(LevelReadout(true, -188.8), LevelReadout(false, 0),
                                       [](const std::string& a, const std::string& b) { return a.size() < b.size(); }));
    }
    SetFieldsCount(5, widths);
    // The gauge lies over field 0, whose width of -1 lets it take what the fixed fields leave. It
    // is a separate child window, so it has to be placed again on each resize.
    gauge_ = new PercentGauge(this, kGaugeId, wxDefaultPosition, wxDefaultSize);
    Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
        PlaceGauge();
        e.Skip();
    });
    PlaceGauge();
}

void TProgressStatus::PlaceGauge() {
    wxRect field;
    if (!GetFieldRect(0, field)) return;
    field.width += 5;
    gauge_->SetSize(field);
}

// Starts a fresh run from low to high; the title is ignored. Update paints the empty gauge at
// once, since the calculation that follows keeps the event loop from doing so.
void TProgressStatus::Open(const char*, int32_t low, int32_t high) {
    model_ = ProgressModel(low, high);
    gauge_->SetPercent(0);
    gauge_->Update();
}

// Called from inside the calculation. When model_.Step returns false, the redraw and the event
// pass are skipped. The answer is GoOn either way, so a run cannot be cancelled from here.
RunAnswer TProgressStatus::Step(int32_t position, CancelQuestion) {
    if (!model_.Step(position)) return RunAnswer::GoOn;
    gauge_->SetPercent(model_.Percent());
    gauge_->Update();
    // Only painting goes on while the window computes.
    if (wxEventLoopBase* loop = wxEventLoopBase::GetActive()) loop->YieldFor(wxEVT_CATEGORY_UI);
    return RunAnswer::GoOn;
}

// ---------------------------------------------------------------------------------------------
TTraceProfile::TTraceProfile(wxWindow* frame, TTrace& trace, TNetwork* network, TProgressStatus* status,
                             wxToolBar* tools, int charWidth, int charHeight)
    : wxWindow(frame, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxFULL_REPAINT_ON_RESIZE, "TTraceProfile"),
      trace_(&trace),
      model_(std::make_unique<TraceProfileModel>(trace, network)),
      status_(status),
      tools_(tools),
      charWidth_(std::max(charWidth, 1)),
      charHeight_(std::max(charHeight, 1)) {
    // wxAutoBufferedPaintDC in OnPaint requires this style, which also stops the system from
    // erasing the background before each paint.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetBackgroundColour(kLightGrey);
    maxEdit_ = new wxTextCtrl(this, wxID_ANY, "20");
    minEdit_ = new wxTextCtrl(this, wxID_ANY, "-200");
    maxSpin_ = new wxSpinButton(this, kMaxSpinId, wxDefaultPosition, wxDefaultSize, wxSP_VERTICAL);
    minSpin_ = new wxSpinButton(this, kMinSpinId, wxDefaultPosition, wxDefaultSize, wxSP_VERTICAL);
    for (wxSpinButton* spin : {maxSpin_, minSpin_}) {
        // The arrows' own value carries no meaning: OnSpin vetoes each change, so it rests at 0,
        // inside a range that leaves both arrows room to send events.
        spin->SetRange(-1000000, 1000000);
        spin->SetValue(0);
        spin->Bind(wxEVT_SPIN_UP, &TTraceProfile::OnSpin, this);
        spin->Bind(wxEVT_SPIN_DOWN, &TTraceProfile::OnSpin, this);
    }
    Bind(wxEVT_PAINT, &TTraceProfile::OnPaint, this);
    Bind(wxEVT_SIZE, &TTraceProfile::OnSize, this);
    Bind(wxEVT_MOTION, &TTraceProfile::OnMotion, this);
    if (status_) {
        status_->SetStatusText(wxString::FromUTF8(StrPrintf("%s: 0 %s ", tr("Height "), tr("[m]")).c_str()), 1);
        status_->SetStatusText(wxString::FromUTF8(StrPrintf("%s: 0 %s", tr("Distance"), tr("[km]")).c_str()), 2);
        status_->SetStatusText(wxString::FromUTF8(StepReadout(model_->step).c_str()), 3);
    }
    // The trace's own levels, when its file holds them, and the terrain view.
    model_->LoadOwnFile(AskOtherNodes);
    if (!model_->readProblem.empty()) ReportWarning(model_->readProblem, kMbIconExclamation);
    mode_ = kShowTerrain;
    ShowLevelReadout();
}

// The text stays empty when levels exist but the mouse has not yet been over the plot. lastColumn_
// is kept when the mouse leaves, so a new calculation refreshes the reading at the same place.
void TTraceProfile::ShowLevelReadout() {
    if (!status_) return;
    // Under the mouse when it was over the plot; otherwise only whether there are levels at all.
    std::string text;
    if (model_ && lastColumn_ >= 0 && layout_.columns >= 2)
        text = LevelReadoutAt(*model_, lastColumn_, layout_.columns);
    else if (!model_ || !model_->levelsValid)
        text = LevelReadout(false, 0);
    status_->SetStatusText(wxString::FromUTF8(text.c_str()), 4);
}

TTraceProfile::~TTraceProfile() = default;

// Cuts the window loose from its trace. With model_ null, painting only clears the background, and
// the commands that work on levels return early.
void TTraceProfile::Forget() {
    trace_ = nullptr;
    model_.reset();
    Refresh(false);
}

// Gathers what painting needs besides the model. It is built afresh for each paint, so changed
// options show at the next one, and the screen and the printed picture share it. Without a model
// nodeDistances is not filled.
TraceProfileView TTraceProfile::View() const {
    TraceProfileView v;
    v.mode = mode_;
    v.maxLevel = maxLevel_;
    v.minLevel = minLevel_;
    v.layout = layout_;
    v.thresholds = gGeneralOptions.signalLevels;
    v.colors = gGeneralOptions.signalColors;
    v.font = LogFontSpec(ReportFont(), 96);
    if (model_) v.nodeDistances = model_->NodeDistances();
    return v;
}

// Runs on each resize and each scale step, since the level range enters the layout too. The order
// counts: first the plain layout, then the shift of the lower boxes, then placing the controls by
// the shifted rectangles.
void TTraceProfile::Relayout() {
    layout_ = LayoutTraceProfile({GetClientSize().x, GetClientSize().y}, charWidth_, charHeight_, maxLevel_, minLevel_);
    // The toolkit's arrows may need more room than the 20 pixels the layout gives them.
    auto place = [](wxWindow* w, const Rect& r) {
        const wxSize best = w->GetBestSize();
        w->SetSize(r.left, r.top, std::max(r.Width(), best.x), std::max(r.Height(), best.y));
    };
    // Boxes and arrows taller than the layout's 20 pixels push the minimum's caption and boxes down
    // as much.
    const int taller =
        std::max(0, std::max(maxSpin_->GetBestSize().y, maxEdit_->GetBestSize().y) - layout_.maxSpin.Height());
    // With arrows that want 34 pixels where the layout gives 20, taller is 14, and the minimum's
    // box, arrows and caption all move down by 14. Controls that fit give 0 and nothing moves.
    for (Rect* r : {&layout_.minEdit, &layout_.minSpin}) {
        r->top += taller;
        r->bottom += taller;
    }
    layout_.minLabel.y += taller;
    place(maxEdit_, layout_.maxEdit);
    place(maxSpin_, layout_.maxSpin);
    place(minEdit_, layout_.minEdit);
    place(minSpin_, layout_.minSpin);
}

void TTraceProfile::OnSize(wxSizeEvent& event) {
    Relayout();
    Refresh(false);
    event.Skip();
}

void TTraceProfile::OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    dc.SetBackground(wxBrush(kLightGrey));
    dc.Clear();
    if (!model_) return;
    // The terrain is sampled when the chart is first drawn.
    if (!model_->profileDone) {
        wxBusyCursor busy;
        QuietRun quiet;
        // Runs with QuietRun and not with the status bar, whose Step would hand out further paint
        // events in the middle of this one.
        model_->CalcLevels(0, quiet);
    }
    WxCanvas canvas(dc);
    PaintTraceProfile(canvas, *model_, View());
}

void TTraceProfile::ShowPointInfo(wxPoint p) {
    if (!model_ || !status_) return;
    const Rect& plot = layout_.plot;
    // Fewer than two columns or no length leave nothing to map. The form !(length > 0) also turns
    // away a NaN, which length <= 0 would let through.
    if (layout_.columns < 2 || !(model_->length > 0) || !plot.Contains({p.x, p.y})) return;
    // Turns a pixel column into a sample index. The plot may have more or fewer columns than there
    // are samples, and the index is checked against both sampleCount and the vector before use.
    const int i = SampleOfColumn(p.x - plot.left, model_->sampleCount, layout_.columns);
    if (model_->heights.empty() || i < 0 || i >= model_->sampleCount ||
        static_cast<size_t>(i) >= model_->heights.size())
        return;
    // extraHeights may be shorter than heights, and so may distances below; a missing entry reads
    // as 0 and does not drop the whole reading.
    const int extra =
        static_cast<size_t>(i) < model_->extraHeights.size() ? model_->extraHeights[static_cast<size_t>(i)] : 0;
    status_->SetStatusText(wxString::FromUTF8(HeightReadout(model_->heights[static_cast<size_t>(i)], extra).c_str()),
                           1);
    const double d = static_cast<size_t>(i) < model_->distances.size() ? model_->distances[static_cast<size_t>(i)] : 0;
    status_->SetStatusText(wxString::FromUTF8(DistanceReadout(d).c_str()), 2);
    lastColumn_ = p.x - plot.left;
    ShowLevelReadout();
}

void TTraceProfile::OnMotion(wxMouseEvent& event) {
    ShowPointInfo(event.GetPosition());
    event.Skip();
}

// A step the helpers turn down touches neither box nor chart. After an accepted one the layout is
// made anew from the new range, but a repaint follows only in the two diagram modes.
void TTraceProfile::StepScale(int spinId, int step) {
    const bool moved = spinId == kMaxSpinId ? StepMaximumLevel(maxLevel_, minLevel_, step)
                                            : StepMinimumLevel(maxLevel_, minLevel_, step);
    if (!moved) return;
    (spinId == kMaxSpinId ? maxEdit_ : minEdit_)
        ->ChangeValue(wxString::Format("%d", spinId == kMaxSpinId ? maxLevel_ : minLevel_));
    Relayout();
    if (mode_ == kShowLevels || mode_ == kShowComparison) Refresh(false);
}

void TTraceProfile::OnSpin(wxSpinEvent& event) {
    StepScale(event.GetId(), event.GetEventType() == wxEVT_SPIN_UP ? +1 : -1);
    event.Veto();  // the arrows step the scale; their own value stays
}

int TTraceProfile::ModeTool(int mode) const {
    switch (mode) {
        case kShowLevelBands: return kProfileLevelBands;
        case kShowLevels: return kProfileLevels;
        case kShowComparison: return kProfileCompare;
        default: return kProfileTerrain;
    }
}

// ToggleTool sends no tool event, so pressing a tool from code does not run Command again. Within
// a radio group it also releases the tool pressed before.
void TTraceProfile::PressModeTool(int id) {
    if (tools_) tools_->ToggleTool(id, true);
}

// Pass 1 computes the levels; only that pass counts as a calculation, enables Save and refreshes
// the level reading. The status bar follows the progress, and the warnings it has gathered are
// taken from it and shown once the run is over.
void TTraceProfile::Compute(int pass) {
    if (!model_) return;
    // Nothing can be deleted while the levels are computed: every window is held off, painting goes
    // on (the gauge).
    wxWindowDisabler disabler;
    wxBusyCursor busy;
    model_->CalcLevels(pass, *status_);
    ShowWarnings(status_->TakeWarnings());
    if (pass == 1) {
        ++calculations_;
        if (tools_) tools_->EnableTool(kProfileSave, true);
        ShowLevelReadout();
    }
}

void TTraceProfile::ShowMode(int mode) {
    if (!model_) return;
    // Levels are computed on first need and reused while they stay valid. This comes before mode_
    // changes, because the run lets paint events through, and these then still draw the old view.
    if ((mode == kShowLevelBands || mode == kShowLevels) && !model_->levelsValid) Compute(1);
    mode_ = mode;
    PressModeTool(ModeTool(mode));
    Refresh(false);
}

// Computes again even when valid levels exist, which ShowMode does not do.
void TTraceProfile::Calculate() {
    Compute(1);
    Refresh(false);
}

// The caller sets loadPurpose in the model first, as the read call does not pass it. False stands
// for Cancel as well as for a failed read; a failure with a readProblem text has been reported by
// then.
bool TTraceProfile::OpenLevelsFile() {
    ZelFileDialog dialog(this, Tr("Trace Signal Levels"), wxString::FromUTF8(GetDirectory(DirKind::Project).c_str()),
                         wxEmptyString, LevelFilter(), wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (RunModal(dialog) != wxID_OK) return false;
    bool read = false;
    {
        wxBusyCursor busy;
        read = model_->ReadLevelsFile(dialog.ChosenPath().utf8_string(), AskOtherNodes);
    }
    if (!model_->readProblem.empty()) ReportWarning(model_->readProblem, kMbIconExclamation);
    ShowLevelReadout();
    Refresh(false);
    return read;
}

void TTraceProfile::LoadLevels() {
    if (!model_) return;
    // The purpose stays set after the command, even after Cancel, so each loading command has to
    // set its own before opening the dialog.
    model_->loadPurpose = kLoadReplace;
    OpenLevelsFile();
}

// The click has already pressed the Compare tool, so each way out without a comparison must press
// the old mode's tool again, or the tool bar and the chart would disagree.
void TTraceProfile::CompareLevels() {
    if (!model_) return;
    const int previous = mode_;
    if (!model_->levelsValid) {
        ReportWarning(tr(" You must calculate original Signal Level \n along the trace first!"), kMbIconExclamation);
        PressModeTool(ModeTool(previous));
        return;
    }
    model_->loadPurpose = kLoadCompare;
    // A read that succeeds is not enough: without levels from the file there is nothing to
    // compare, and the old mode stays.
    if (OpenLevelsFile() && model_->fileLevelCount > 0) {
        mode_ = kShowComparison;
        PressModeTool(kProfileCompare);
    } else {
        PressModeTool(ModeTool(previous));
    }
    Refresh(false);
}

void TTraceProfile::SaveLevels() {
    if (!model_) return;
    wxWindowDisabler disabler;
    model_->SaveLevels(*status_);
    ShowWarnings(status_->TakeWarnings());
    Refresh(false);
}

void TTraceProfile::SaveLevelsAs() {
    if (!model_) return;
    ZelFileDialog dialog(this, Tr("Trace Signal Levels"), wxString::FromUTF8(GetDirectory(DirKind::Project).c_str()),
                         wxEmptyString, LevelFilter(), wxFD_SAVE);
    if (RunModal(dialog) != wxID_OK) return;
    const std::string chosen = dialog.ChosenPath().utf8_string();
    // The model is asked about the chosen path before anything is written; an empty text means no
    // objection.
    if (const std::string refusal = model_->SaveAsRefusal(chosen); !refusal.empty()) {
        CurrentPrompts().Show(refusal, tr("Error"), kMbOk | kMbIconExclamation);
        return;
    }
    wxWindowDisabler disabler;
    model_->SaveLevelsAs(chosen, *status_);
    ShowWarnings(status_->TakeWarnings());
}

// Builds the page as a bitmap in screen pixels: a strip with title and date, a line, then the
// chart. With a text height of 16 and a client height of 300 the bitmap is 319 high, the line lies
// at y = 18 and the chart starts at 19.
DibImage TTraceProfile::PrintPicture() {
    const wxSize client = GetClientSize();
    wxFont font = ToWxFont(LogFontSpec(ReportFont(), 96));
    wxCoord textWidth = 0, textHeight = 0;
    {
        wxClientDC measure(this);
        measure.SetFont(font);
        measure.GetTextExtent("XYZWxyzw", &textWidth, &textHeight);
    }
    const int h = textHeight;
    wxBitmap bitmap(std::max(client.x, 1), std::max(h + client.y + 3, 1));
    {
        // The inner block matters: the wxMemoryDC must let go of the bitmap before it is converted
        // to an image below.
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        dc.SetFont(font);
        dc.SetTextForeground(*wxBLACK);
        const wxString title = Tr(PrintTitle(mode_));
        wxCoord tw = 0, th = 0;
        dc.GetTextExtent(title, &tw, &th);
        dc.DrawText(title, textWidth / 8, h + 2 - th);
        const wxString date = wxString::FromUTF8(CurrentDateText().c_str());
        wxCoord dw = 0, dh = 0;
        dc.GetTextExtent(date, &dw, &dh);
        dc.DrawText(date, client.x - dw - textWidth / 8, h + 2 - dh);
        dc.SetPen(*wxBLACK_PEN);
        dc.DrawLine(0, h + 2, client.x, h + 2);
        // Moves the origin below the strip, so the chart is painted with the same coordinates as
        // on the screen.
        dc.SetDeviceOrigin(0, h + 3);
        if (model_) {
            dc.SetBrush(wxBrush(kLightGrey));
            dc.SetPen(*wxTRANSPARENT_PEN);
            dc.DrawRectangle(0, 0, client.x, client.y);
            WxCanvas canvas(dc);
            PaintTraceProfile(canvas, *model_, View());
        }
    }
    const wxImage image = bitmap.ConvertToImage();
    if (!image.IsOk()) {
        ReportWarning(tr("Print:: Can't Create Image for Profile"), kMbIconExclamation);
        return DibImage();
    }
    DibImage dib = DibFromImage(image);
    // Failing to write the file brings only a warning; the picture is returned all the same and
    // can still be printed.
    try {
        WriteBmpFile(GetFilePath(DirKind::Project, "scrn.bmp"), dib);
    } catch (const ZelError&) {
        ReportWarning(tr("Print:: Can't write DIB file"), kMbIconExclamation);
    }
    return dib;
}

void TTraceProfile::Print() {
    DibImage picture = PrintPicture();
    if (picture.Empty()) return;
    TraceProfPrintout printout(std::move(picture));
    PrintWithDialog(this, printout);
}

void TTraceProfile::Command(int id) {
    switch (id) {
        case kProfileTerrain: ShowMode(kShowTerrain); break;
        case kProfileLevelBands: ShowMode(kShowLevelBands); break;
        case kProfileLevels: ShowMode(kShowLevels); break;
        case kProfileCompare: CompareLevels(); break;
        case kProfileLoad: LoadLevels(); break;
        case kProfileSave: SaveLevels(); break;
        case kProfileSaveAs: SaveLevelsAs(); break;
        case kProfileCalculate: Calculate(); break;
        case kProfilePrint: Print(); break;
        default: break;
    }
}

// ---------------------------------------------------------------------------------------------
TraceProfPrintout::TraceProfPrintout(DibImage picture)
    : wxPrintout(Tr("Trace Profile")), picture_(std::move(picture)) {}

void TraceProfPrintout::GetPageInfo(int* minPage, int* maxPage, int* from, int* to) {
    *minPage = *maxPage = *from = *to = 1;
}

bool TraceProfPrintout::OnPrintPage(int) {
    Rect margins{25, 25, 25, 25};
    PrintDIB(&picture_, margins, kPrintAreaMargins, 0, *GetDC());
    return true;
}

// ---------------------------------------------------------------------------------------------
TTraceProfileFrame::TTraceProfileFrame(wxWindow* mapView, TTrace& trace, TNetwork* network) {
    // The shell's frame is preferred as owner, then the top-level window of the map view; with
    // neither the frame stands alone. wxFRAME_FLOAT_ON_PARENT needs a parent, hence the test
    // below.
    wxWindow* owner = ShellFrame() ? ShellFrame() : (mapView ? wxGetTopLevelParent(mapView) : nullptr);
    long style = wxDEFAULT_FRAME_STYLE;
    if (owner) style |= wxFRAME_FLOAT_ON_PARENT;
    Create(owner, wxID_ANY, wxString::FromUTF8(TraceProfileCaption(trace).c_str()), wxDefaultPosition, wxDefaultSize,
           style);
    // The tool bar's command numbers are the window's own.
    SetExtraStyle(GetExtraStyle() | wxWS_EX_BLOCK_EVENTS);

    // The character cell of the map view's font.
    int charWidth = 8, charHeight = 16;
    if (mapView) {
        wxClientDC dc(mapView);
        charWidth = dc.GetCharWidth();
        charHeight = dc.GetCharHeight();
    }
    tools_ = CreateToolBar(wxTB_HORIZONTAL | wxTB_FLAT);
    const struct {
        int id;
        const char* hint;
        bool radio;
    } tools[] = {
        {kProfileTerrain, N_("Trace Profile"), true},
        {kProfileLevelBands, N_("Signal Level Prediction along the Trace"), true},
        {kProfileLevels, N_("Signal Level Diagram along the Trace"), true},
        {kProfileCompare, N_("Compare Signal Level Diagrams along the Trace"), true},
        {0, nullptr, false},
        {kProfileLoad, N_("Load levels"), false},
        {kProfileSave, N_("Save levels"), false},
        {kProfileSaveAs, N_("Save levels as"), false},
        {kProfileCalculate, N_("Calculate levels"), false},
        {kProfilePrint, N_("Print"), false},
    };
    for (const auto& t : tools) {
        if (t.id == 0) {
            tools_->AddSeparator();
            continue;
        }
        tools_->AddTool(t.id, Tr(t.hint), ToolPicture(t.id), Tr(t.hint), t.radio ? wxITEM_RADIO : wxITEM_NORMAL);
    }
    tools_->Realize();
    // The status bar must exist before TTraceProfile, whose constructor already writes the first
    // readings into it.
    status_ = new TProgressStatus(this);
    SetStatusBar(status_);

    profile_ = new TTraceProfile(this, trace, network, status_, tools_, charWidth, charHeight);
    tools_->ToggleTool(kProfileTerrain, true);
    tools_->EnableTool(kProfileSave, false);  // until levels are computed
    // Bound only after profile_ is set, since the handler calls it directly; an id it does not
    // know ends in Command's default.
    Bind(wxEVT_TOOL, [this](wxCommandEvent& e) { profile_->Command(e.GetId()); });

    // As wide as the map view less 50 pixels, two fifths of it high (at least ten lines), centred
    // over it.
    const wxSize view = mapView ? mapView->GetClientSize() : wxSize(800, 600);
    // The height below includes the bars, while the client area does not. With a view of 1000 by
    // 800, lines of 16 pixels and bars of 60, the width is 950, the height max(320, 225) = 320,
    // and 260 remain for the client area.
    const int bars = tools_->GetSize().y + status_->GetSize().y;
    const int width = std::max(view.x - 50, 200);
    const int height = std::max(view.y * 2 / 5, 10 * charHeight + 5 + bars);
    SetClientSize(width, std::max(height - bars, 50));
    const wxPoint centre = mapView ? mapView->ClientToScreen(wxPoint(view.x / 2, view.y / 2)) : wxPoint(400, 300);
    const wxSize size = GetSize();
    Move(centre.x - size.x / 2, centre.y - size.y / 2);
    Frames().push_back(this);
}

TTraceProfileFrame::~TTraceProfileFrame() { std::erase(Frames(), this); }

// Opens a new window on each call, even when the trace already has one. The returned frame is not
// the caller's to delete.
TTraceProfileFrame* ShowTraceProfile(wxWindow* mapView, TTrace* trace) {
    if (!trace) return nullptr;
    TNetwork* network = NetworkOfTrace(trace);
    if (!network) network = gCurrentNetwork;
    TTraceProfileFrame* frame = nullptr;
    {
        wxBusyCursor busy;
        frame = new TTraceProfileFrame(mapView, *trace, network);
    }
    if (Shell() && ShellFrame()) Shell()->AddChildFrame(frame);
    frame->Show();
    return frame;
}

std::vector<TTraceProfileFrame*> OpenTraceProfiles() { return Frames(); }

// Reads the name from the trace itself, so it has to be called after an edit has been stored.
void RetitleTraceProfilesOf(const TTrace* trace) {
    if (!trace) return;
    for (TTraceProfileFrame* frame : Frames())
        if (frame->Profile() && frame->Profile()->Trace() == trace)
            frame->SetTitle(wxString::FromUTF8(TraceProfileCaption(*trace).c_str()));
}

void CloseTraceProfilesOf(const TTrace* trace) {
    // Walks a copy, because the loop erases from the real list.
    for (TTraceProfileFrame* frame : std::vector<TTraceProfileFrame*>(Frames())) {
        if (frame->Profile() && frame->Profile()->Trace() == trace) {
            // Forget comes first: Destroy may delete a top-level window only later, so events can
            // still reach it when the trace is gone. Erasing the frame here keeps it out of
            // OpenTraceProfiles meanwhile; the destructor's own erase then finds nothing.
            frame->Profile()->Forget();
            std::erase(Frames(), frame);
            frame->Hide();
            frame->Destroy();
        }
    }
}
