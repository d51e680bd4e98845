// The largest picture of every figure painted off-screen through the wx canvas
// over a memory DC, against the paint of a minimal dialog (its face, one line
// of text and one button) in the same run: NELK's editor views and cable
// figure of every family, the plug-ins' dialog views, cable figures and the
// LAN figure. Each round paints each case and the baseline alternately first;
// a row gives the median over the rounds of the per-round times and ratios.
//
// usage: paint_bench INI_FOLDER RESULTS [rounds, at least 5 [PICTURES [ONLY]]]
// With PICTURES, each case's pictures are also written there as PNG files
// after the first paint, to be compared across changes pixel for pixel; with
// ONLY, only the cases whose names hold it are run.
#include "bench/results.h"

#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/init.h>

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model/const_ctrl_factory.h"
#include "model/model_catalogue.h"
#include "model/settings.h"
#include "platform/wx/wx_canvas.h"
#include "plugin/common/const_physi_view.h"
#include "plugin/common/entry.h"
#include "plugin/common/library.h"
#include "plugin/common/wiring_view.h"
#include "plugin/kelda/const_kelda_views.h"
#include "plugin/kelda/kelda_variants.h"
#include "plugin/kelda/wiring_kelda_view.h"
#include "plugin/voks/const_ctrl_voks.h"
#include "plugin/voks/const_voks_views.h"
#include "plugin/voks/lan_static.h"
#include "plugin/voks/lan_views.h"
#include "tests/support/recording_canvas.h"
#include "tests/support/recording_message_host.h"
#include "views/config_frame.h"
#include "views/config_view_wx.h"
#include "wiring/wiring_dlg.h"
#include "wiring/wiring_views.h"

namespace {

using platform::Canvas;
using platform::Size;

// One picture: its size and how it is painted.
struct Picture {
    Size size;
    std::function<void(Canvas&)> paint;
};

// A row's pictures (a dialog shows several at once) and what they show.
struct Case {
    std::string name;
    std::string detail;
    std::vector<Picture> pictures;
};

double threadMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// Paints each picture once into its bitmap, a memory DC and canvas per paint
// as a paint event has them; milliseconds.
// The time is the painting thread's own CPU time: on a machine shared with
// others' builds the wall clock also counts the time the thread waited.
double paintOnce(std::vector<wxBitmap>& bitmaps, const std::vector<Picture>& pictures)
{
    const double start = threadMs();
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        wxMemoryDC dc(bitmaps[i]);
        platform::wx::WxCanvas canvas(dc);
        pictures[i].paint(canvas);
    }
    return threadMs() - start;
}

// The mean time of `repeats` paints.
double paintTime(std::vector<wxBitmap>& bitmaps, const std::vector<Picture>& pictures, int repeats)
{
    double total = 0;
    for (int i = 0; i < repeats; ++i) total += paintOnce(bitmaps, pictures);
    return total / repeats;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// ---------------------------------------------------------------- NELK's families

const char* familyName(model::ModelFamily f)
{
    using F = model::ModelFamily;
    switch (f) {
    case F::TavelXs: return "TAVEL XS";
    case F::TavelS: return "TAVEL S";
    case F::TavelMh: return "TAVEL MH";
    case F::Qz: return "KORIN/LUMIS";
    case F::ParvoS: return "PARVO S";
    case F::ParvoM: return "PARVO M";
    case F::ParvoH: return "PARVO H";
    case F::SornaS: return "SORNA S";
    case F::SornaM: return "SORNA M";
    case F::SornaH: return "SORNA H";
    default: return "?";
    }
}

// A model of the code as the editor makes it, DKB on where the model has it,
// every rack it allows at full height, then the most boxes of one kind the
// Base command takes.
struct NelkConfiguration {
    NelkConfiguration(int code, const CAppSettings& settings) : code(code)
    {
        model = CreateConstCtrl(code);
        OptionValue[OPTION_DKB] = "on";
        model->m_DKB_Copy = 1;
        model->Set_ONOFF_DKB(1);
        CUnitNameSettings copy;
        copy = settings.m_UnitNameSettings;
        model->Set_UnitNameSettings(copy);
        copy = settings.m_UnitNameSettings;
        model->Set_UnitNameSettings_Base(copy);
        model->AddRackDefault();
        model->Create_LP_Data_Default("SN1");
        int maxRacks = 0, maxSize = 0;
        model->GetRackLimits(maxRacks, maxSize);
        for (int r = model->GetRackCount(); r < maxRacks; ++r)
            if (model->AddRack(r, maxSize) != 0) break;
        for (int k = 0; k < 7; ++k) {
            for (int n = 64; n > boxes; --n) {
                model::BoxCounts counts;
                (&counts.KVQ)[k] = n;
                if (model->Check_LP_Data_Base(counts) == 0 && model->Create_LP_Data_Base(counts) == 0) {
                    boxes = n;
                    kind = k;
                    break;
                }
            }
        }
        if (boxes > 0) {
            model::BoxCounts counts;
            (&counts.KVQ)[kind] = boxes;
            model->Create_LP_Data_Base(counts);
        }
    }

    std::unique_ptr<views::ConfigFrame> view(const views::ViewClass* cls, int language)
    {
        if (!cls) return nullptr;
        auto v = std::make_unique<views::ConfigFrame>(*cls);
        v->m_Language = language;
        v->m_ModelCode = code;
        v->m_cls_ConstCtrl = model.get();
        v->m_MessageHost = &host;
        v->OnInitialUpdate();
        v->paintsRackFields = cls->side == views::Side::Logical;
        return v;
    }

    int code;
    int boxes = 0, kind = 0;
    std::unique_ptr<model::CConstCtrl_Base> model;
    platform::RecordingMessageHost host;
};

// ---------------------------------------------------------------- the plug-ins

class QuietHost : public PluginHost {
public:
    int DoMessageBox(std::string_view, unsigned, unsigned) override { return 1; }
    std::string programFolder() const override { return "/nonexistent/"; }
    void* mainWindow() const override { return nullptr; }
};

class NoDialog : public plugin::IModelHost {
public:
    void UpdateOptionButtons() override {}
    void repaintIfColoursDiffer() override {}
    void enableCreate() override {}
};

class NoLink : public plugin::WiringDialogLink {
public:
    void setCounter(int, int) override {}
    void checkDkcButton(int) override {}
    void repaintView() override {}
};

struct LanOptions : plugin::LanFigureOptions {
    bool IsTwoCtlChecked() const override { return false; }
    bool IsSvpDuplicationChecked() const override { return true; }
};

// A plug-in model in its default configuration with its two views, as its
// configuration dialog sets them up.
struct PluginConfiguration {
    PluginConfiguration(std::unique_ptr<plugin::CConstCtrl> made, int modelCode, CAppSettings& settings,
                        std::unique_ptr<plugin::CConstView> (*logicalOf)(plugin::CConstCtrl&, plugin::UnitDragSession&),
                        std::unique_ptr<plugin::CConstView> (*physicalOf)(plugin::CConstCtrl&,
                                                                          plugin::UnitDragSession&))
        : model(std::move(made))
    {
        plugin::HostApplication = &host;
        plugin::PluginLanguage = 1;
        logical = logicalOf(*model, session);
        physical = physicalOf(*model, session);
        model->m_pSettings = &settings;
        model->m_nCtlRow = plugin::ModelCodeToCtlRow(modelCode);
        model->m_nModelCode = modelCode;
        model->m_pLogiView = dynamic_cast<plugin::ILogicalView*>(logical.get());
        model->m_pPhysiView = dynamic_cast<plugin::IPhysicalView*>(physical.get());
        model->m_pHost = &dialog;
        model->Initialize();
        // The dialog's start: the default list of the model's counts as the base.
        model->m_pBaseList = model->BuildDefault(model->m_UnitMap);
        if (model->m_pBaseList) model->ResetToBase();
        logical->OnInitialUpdate();
        physical->OnInitialUpdate();
    }
    ~PluginConfiguration() { plugin::HostApplication = nullptr; }

    Picture pictureOf(plugin::CConstView& v) const
    {
        const Size s = v.grid().extent();
        const Size size{std::max(s.w, 400), std::max(s.h, 300)};
        v.grid().minimumSize = size;
        return {size, [&v](Canvas& c) { v.paint(c); }};
    }

    QuietHost host;
    NoDialog dialog;
    plugin::UnitDragSession session;
    std::unique_ptr<plugin::CConstCtrl> model;
    std::unique_ptr<plugin::CConstView> logical, physical;
};

template <class View>
std::unique_ptr<plugin::CConstView> make(plugin::CConstCtrl& model, plugin::UnitDragSession& session)
{
    return std::make_unique<View>(model, session);
}

// A plug-in's cable figure over the model, laid out as its dialog lays it out.
struct PluginFigure {
    PluginFigure(plugin::CConstCtrl& model, std::unique_ptr<plugin::CWiringView> v) : view(std::move(v))
    {
        view->SetModel(&model);
        view->SetDialog(&link);
        view->OnInitialUpdate();
    }
    Picture picture()
    {
        return {view->GetDiagramSize(), [this](Canvas& c) { view->OnDraw(c); }};
    }
    NoLink link;
    std::unique_ptr<plugin::CWiringView> view;
};

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s INI_FOLDER RESULTS [rounds]\n", argv[0]);
        return 2;
    }
    const int rounds = std::max(5, argc > 3 ? std::atoi(argv[3]) : 7);
    int wxArgc = 1;
    char* wxArgv[] = {argv[0], nullptr};
    wxApp::SetInstance(new wxApp);
    if (!wxEntryStart(wxArgc, wxArgv)) {
        std::fprintf(stderr, "no display for the window toolkit (run under xvfb-run)\n");
        return 2;
    }
    wxTheApp->CallOnInit();
    wxInitAllImageHandlers();

    CAppSettings settings;
    if (model::OpenIniFile(settings, argv[1]) != 0) {
        std::fprintf(stderr, "the ini file in %s did not load\n", argv[1]);
        return 2;
    }
    constexpr int kLanguage = 1;
    model::SetLanguage(settings, kLanguage);
    bench::Results results(argv[2], "paint");

    // Everything painted is built first and lives to the end.
    std::vector<Case> cases;
    std::vector<std::unique_ptr<NelkConfiguration>> nelk;
    std::vector<std::unique_ptr<views::ConfigFrame>> frames;
    std::vector<std::unique_ptr<wiring::WiringView>> figures;
    const platform::BaseUnits units = views::ConfigViewWindow::UNITS;

    // Per family the code whose largest configuration holds the most boxes.
    std::vector<model::ModelFamily> seen;
    for (const model::ModelEntry& e : model::modelCatalogue()) {
        if (!e.create || std::find(seen.begin(), seen.end(), e.family) != seen.end()) continue;
        seen.push_back(e.family);
        std::unique_ptr<NelkConfiguration> best;
        for (const model::ModelEntry& other : model::modelCatalogue()) {
            if (other.family != e.family || !other.create) continue;
            auto c = std::make_unique<NelkConfiguration>(other.code, settings);
            if (!best || c->boxes > best->boxes) best = std::move(c);
        }
        NelkConfiguration& conf = *best;
        model::CConstCtrl_Base& m = *conf.model;
        const std::string what = std::to_string(conf.boxes) + " boxes, " + std::to_string(m.GetRackCount()) +
                                 " racks, code " + std::to_string(conf.code);
        Case editor{std::string(familyName(e.family)) + " editor, both views", what, {}};
        for (const views::ViewClass* cls : {views::logicalViewFor(m.GetPathCount(), conf.code),
                                            views::physicalViewFor(m.GetRackCount(), conf.code)}) {
            auto v = conf.view(cls, kLanguage);
            if (!v) continue;
            const views::ConfigFrame* frame = v.get();
            editor.pictures.push_back({frame->extent(units), [frame, units](Canvas& c) { frame->paint(c, units); }});
            frames.push_back(std::move(v));
        }
        if (!editor.pictures.empty()) cases.push_back(std::move(editor));

        const std::string cls = wiring::viewClassFor(m.GetRackCount(), conf.code);
        wiring::ViewSetup setup;
        setup.language = kLanguage;
        setup.modelCode = conf.code;
        setup.model = &m;
        setup.dkb = 1;
        setup.messages = &conf.host;
        setup.settings = settings.m_UnitNameSettings;
        if (auto figure = cls.empty() ? nullptr : wiring::makeWiringView(cls, setup)) {
            figure->OnInitialUpdate();
            // The first paint builds the figure; its extent is known after it.
            platform::RecordingCanvas measure;
            figure->OnDraw(measure);
            wiring::WiringView* f = figure.get();
            cases.push_back({std::string(familyName(e.family)) + " cable figure", what, {{f->Extent(), [f](Canvas& c) {
                                                                                              f->OnDraw(c);
                                                                                          }}}});
            figures.push_back(std::move(figure));
        }
        nelk.push_back(std::move(best));
    }

    // The enterprise plug-in: its dialog's two views, cable figure and LAN figure.
    PluginConfiguration voks(std::make_unique<plugin::voks::CConstCtrlVOKS>(), plugin::voks::VOKS_MODEL_CODE, settings,
                             make<plugin::CConstLogiVOKSView>, make<plugin::CConstPhysiVOKSView>);
    cases.push_back({"enterprise dialog, both views",
                     "default configuration",
                     {voks.pictureOf(*voks.logical), voks.pictureOf(*voks.physical)}});
    PluginFigure voksFigure(*voks.model, plugin::CreateWiringView());
    cases.push_back({"enterprise cable figure", "default configuration", {voksFigure.picture()}});
    LanOptions lanOptions;
    plugin::CLanFrontView front(*voks.model, lanOptions);
    plugin::CLanRearView rear(*voks.model, lanOptions);
    front.m_pOtherView = &rear;
    rear.m_pOtherView = &front;
    front.m_PaneSize = {plugin::LAN_FRONT_FORM.w + 333, plugin::LAN_FRONT_FORM.h};
    rear.m_PaneSize = {plugin::LAN_REAR_FORM.w + 333, plugin::LAN_REAR_FORM.h};
    front.OnInitialUpdate();
    rear.OnInitialUpdate();
    cases.push_back({"enterprise LAN figure, both panes",
                     "default configuration",
                     {{front.m_PaneSize, [&front](Canvas& c) { front.OnDraw(c); }},
                      {rear.m_PaneSize, [&rear](Canvas& c) { rear.OnDraw(c); }}}});

    // The newer family: HN, its largest model.
    const plugin::ModelTableRow* hnRow = plugin::kelda::variantTable();
    PluginConfiguration kelda(hnRow->createModel(), hnRow->modelCode, settings, make<plugin::CConstLogiKELDAView>,
                              make<plugin::CConstPhysiKELDAView>);
    cases.push_back({"newer-family dialog, both views",
                     "HN, default configuration",
                     {kelda.pictureOf(*kelda.logical), kelda.pictureOf(*kelda.physical)}});
    PluginFigure keldaFigure(*kelda.model, plugin::CreateWiringKELDAView());
    cases.push_back({"newer-family cable figure", "HN, default configuration", {keldaFigure.picture()}});

    // The baseline: a minimal dialog's face, one line of text and one button.
    const Picture minimal{{260, 110}, [](Canvas& c) {
                              c.fillRect({0, 0, 260, 110}, views::colours::FACE);
                              const platform::FontSpec font{"MS Shell Dlg", 90};
                              c.setFont(font);
                              c.setTextColour(views::colours::BLACK);
                              c.drawText("Do you want to save the changes?", {16, 20});
                              wiring::drawDialogButton(c, {90, 70, 80, 24}, "OK", false, true, font);
                          }};
    const std::vector<Picture> baseline = {minimal};
    std::vector<wxBitmap> baselineBitmaps = {wxBitmap(minimal.size.w, minimal.size.h, 24)};

    // One unmeasured paint of everything: the figures build their cells on the first.
    paintTime(baselineBitmaps, baseline, 1);
    std::vector<std::vector<wxBitmap>> bitmaps;
    for (const Case& c : cases) {
        std::vector<wxBitmap> b;
        for (const Picture& p : c.pictures) b.emplace_back(std::max(1, p.size.w), std::max(1, p.size.h), 24);
        paintTime(b, c.pictures, 1);
        if (argc > 4 && argv[4][0])
            for (std::size_t i = 0; i < b.size(); ++i) {
                std::string file = std::string(argv[4]) + "/" + c.name + " " + std::to_string(i) + ".png";
                std::replace(file.begin() + static_cast<long>(std::strlen(argv[4])) + 1, file.end(), '/', '-');
                b[i].ConvertToImage().SaveFile(wxString::FromUTF8(file), wxBITMAP_TYPE_PNG);
            }
        bitmaps.push_back(std::move(b));
    }

    if (argc > 5)
        for (std::size_t k = cases.size(); k-- > 0;)
            if (cases[k].name.find(argv[5]) == std::string::npos) {
                cases.erase(cases.begin() + static_cast<long>(k));
                bitmaps.erase(bitmaps.begin() + static_cast<long>(k));
            }
    constexpr int kRepeats = 10;
    const std::string goal = "<= 16 ms";
    for (std::size_t k = 0; k < cases.size(); ++k) {
        std::vector<double> ms, ratios, base;
        for (int round = 0; round < rounds; ++round) {
            double a = 0, b = 0;
            if (round % 2 == 0) {
                a = paintTime(bitmaps[k], cases[k].pictures, kRepeats);
                b = paintTime(baselineBitmaps, baseline, kRepeats);
            } else {
                b = paintTime(baselineBitmaps, baseline, kRepeats);
                a = paintTime(bitmaps[k], cases[k].pictures, kRepeats);
            }
            ms.push_back(a);
            base.push_back(b);
            ratios.push_back(a / b);
        }
        // What a paint draws, so that a row shows it painted something.
        platform::RecordingCanvas recording;
        for (const Picture& p : cases[k].pictures) p.paint(recording);
        char measure[64], detail[320];
        std::snprintf(measure, sizeof measure, "repaint %.2f ms CPU", median(ms));
        const std::string miss = bench::Results::miss(median(ms), 16, true, " ms");
        std::snprintf(detail, sizeof detail,
                      "%s; %zu drawing operations; minimal dialog %.3f ms; median of %d rounds%s%s",
                      cases[k].detail.c_str(), recording.ops().size(), median(base), rounds, miss.empty() ? "" : "; ",
                      miss.c_str());
        results.row(cases[k].name, measure, median(ratios), goal, detail);
    }
    const bool written = results.close();
    cases.clear();
    figures.clear();
    frames.clear();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return written ? 0 : 1;
}
