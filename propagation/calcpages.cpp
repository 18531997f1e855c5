/*
 * Ties the texts and radio buttons of each calculator page to the members of its record, and runs
 * the calculation between them. The page constructors describe their fields once, with a pointer
 * to the member behind each; Read and Write then serve every page by walking those bindings. What
 * differs between pages, the radio member, the questions and the formula, is reached through
 * virtual methods. MakeLossCalcPages builds the pages and fills their texts for the first time.
 */
#include "propagation/calcpages.h"

#include "platform/strutil.h"
#include "services/texts.h"

LossCalcPage::LossCalcPage(int resourceId, const char* title, int calculateId)
    : resourceId_(resourceId), title_(title), calculateId_(calculateId) {}

// Fields, bindings and texts grow together, so one index means the same field in all three. The
// pointer that is set tells Read and Write the member's type.
void LossCalcPage::AddField(const CalcFieldInfo& info, double* value) {
    fields_.push_back(info);
    bindings_.push_back({value, nullptr});
    texts.emplace_back();
}

void LossCalcPage::AddField(const CalcFieldInfo& info, int32_t* value) {
    fields_.push_back(info);
    bindings_.push_back({nullptr, value});
    texts.emplace_back();
}

void LossCalcPage::SetRadios(const char* group, std::vector<CalcRadioInfo> radios) {
    radioGroup_ = group;
    radios_ = std::move(radios);
}

void LossCalcPage::Read() {
    for (size_t i = 0; i < bindings_.size(); ++i) {
        const Binding& b = bindings_[i];
        if (b.real) ScanLeadingDouble(texts[i], *b.real);
        if (b.whole) ScanLeadingInt(texts[i], *b.whole);
    }
    // An index outside the radios leaves the record's choice alone: -1 when nothing is checked, or
    // the initial 0 on a page without radios.
    if (checkedRadio >= 0 && checkedRadio < static_cast<int>(radios_.size()))
        ReadRadio(radios_[static_cast<size_t>(checkedRadio)].value);
}

void LossCalcPage::Write() {
    for (size_t i = 0; i < bindings_.size(); ++i) {
        const Binding& b = bindings_[i];
        // The text is rounded but the record is not: 1.26 in a field of one decimal is calculated
        // as 1.26, shown as 1.3, and read back as 1.3 by the next Calculate.
        if (b.real) texts[i] = FormatFixed(*b.real, fields_[i].decimals);
        if (b.whole) texts[i] = std::to_string(*b.whole);
    }
    if (!radios_.empty()) {
        // Stays -1 when the record's value matches no button, and Read then keeps that value.
        checkedRadio = -1;
        for (size_t r = 0; r < radios_.size(); ++r)
            if (radios_[r].value == RadioValue()) checkedRadio = static_cast<int>(r);
    }
}

bool LossCalcPage::Calculate(const Proceed& proceed) {
    // The questions and the formula work on the record, so the texts must be read first. The
    // record keeps the values read even when a question or the formula then ends the calculation.
    Read();
    for (const std::string& question : Questions())
        if (!proceed(question)) return false;
    // Zero is the formula's success.
    if (Formula() != 0) return false;
    Write();
    return true;
}

// ---------------------------------------------------------------------------------------------
TUrbanLossPage::TUrbanLossPage() : LossCalcPage(262, N_("Urban Loss (Walfish - Ikegami)"), 100) {
    UrbanLossData& d = data;
    // The record is a member of the derived page and exists only once the base constructor is
    // done, so its addresses are bound here in the body.
    AddField({103, N_("BS Antenna"), N_("m"), 1, false}, &d.hb_m);
    AddField({104, N_("Street width"), N_("m"), 1, false}, &d.streetWidth_m);
    AddField({105, N_("Building gap"), N_("m"), 1, false}, &d.buildingGap_m);
    AddField({106, N_("Number of floors"), nullptr, -1, false}, &d.floors);
    AddField({107, N_("Roof height"), N_("m"), 1, false}, &d.roofHeight_m);
    AddField({108, N_("Mobile Antenna"), N_("m"), 1, false}, &d.hm_m);
    AddField({109, N_("Angle to street"), N_("degr"), -1, false}, &d.streetAngle_deg);
    AddField({101, N_("Frequency"), N_("MHz"), 3, false}, &d.f_MHz);
    AddField({102, N_("Distance"), N_("km"), 2, false}, &d.d_km);
    // The result flag plays no part in Read and Write: a result's text is read back into the
    // record like the others before the formula runs.
    AddField({110, N_("Free space loss"), N_("dB"), 2, true}, &d.freeSpace_dB);
    AddField({111, N_("Roof-to-street loss"), N_("dB"), 2, true}, &d.rooftop_dB);
    AddField({112, N_("Multiscreen loss"), N_("dB"), 2, true}, &d.multiScreen_dB);
    AddField({113, N_("Total loss"), N_("dB"), 2, true}, &d.total_dB);
    // A button's position is not its value: checkedRadio 0 stores town type 1, and checkedRadio 1
    // stores 0.
    SetRadios(N_("Town Type"), {{114, N_("Midsized city"), 1}, {115, N_("Metropolitan center"), 0}});
}

TTreeLossPage::TTreeLossPage() : LossCalcPage(260, N_("Trees Loss"), 100) {
    AddField({101, N_("Frequency"), N_("MHz"), 3, false}, &data.f_MHz);
    AddField({103, N_("Tree height"), N_("m"), 1, false}, &data.depth_m);
    AddField({104, N_("Attentuation due to trees"), N_("dB"), 2, true}, &data.loss_dB);
}

TParabPage::TParabPage() : LossCalcPage(258, N_("Parabolic Reflector Antenna Gain"), 101) {
    AddField({102, N_("Diameter"), N_("m"), 2, false}, &data.diameter_m);
    AddField({103, N_("Frequency"), N_("MHz"), 3, false}, &data.f_MHz);
    AddField({104, N_("Aperture Efficiency"), nullptr, 1, false}, &data.efficiency);
    AddField({105, N_("Gain"), N_("dbi"), 2, true}, &data.gain_dBi);
}

TAtmLossPage::TAtmLossPage() : LossCalcPage(261, N_("Atmospheric Loss"), 100) {
    AddField({101, N_("Frequency"), N_("MHz"), 3, false}, &data.f_MHz);
    AddField({102, N_("Distance"), N_("km"), 2, false}, &data.distance_km);
    AddField({103, N_("Humidity"), N_("g/m3"), 1, false}, &data.humidity_gm3);
    AddField({104, N_("Atmospheric loss"), N_("dB"), 2, true}, &data.loss_dB);
}

TTresholdAppr::TTresholdAppr() : LossCalcPage(264, N_("Threshold"), 100) {
    // Assigning the whole record leaves its members where they are, so the bindings hold whether
    // made before or after it.
    data = DefaultThresholdData();
    AddField({107, N_("Bandwidth"), N_("MHz"), 1, false}, &data.bandwidth_MHz);
    AddField({106, N_("Noise factor"), N_("dB"), 1, false}, &data.noiseFactor_dB);
    AddField({108, N_("C/(N+I)"), N_("dB"), 1, false}, &data.cni_dB);
    AddField({109, N_("Threshold"), N_("dB"), 1, true}, &data.threshold_dBm);
}

THataAppr::THataAppr() : LossCalcPage(263, N_("COST 231 Hata"), 111) {
    data = DefaultHataCalcData();
    AddField({106, N_("Frequency"), N_("MHz"), 1, false}, &data.f_MHz);
    AddField({107, N_("Subscriber Antenna"), N_("m"), 1, false}, &data.hm_m);
    AddField({108, N_("Base Station"), N_("m"), 1, false}, &data.hb_m);
    AddField({109, N_("Distance"), N_("km"), 1, false}, &data.d_km);
    AddField({116, N_("Loss"), N_("dB"), 1, true}, &data.loss_dB);
    // The values run against the positions: the first button stores 3, the last 0.
    SetRadios(N_("Terrain"),
              {{112, N_("Rural"), 3}, {113, N_("Suburban"), 2}, {114, N_("Urban"), 1}, {115, N_("Dense Urban"), 0}});
}

std::vector<std::unique_ptr<LossCalcPage>> MakeLossCalcPages() {
    std::vector<std::unique_ptr<LossCalcPage>> pages;
    pages.push_back(std::make_unique<TUrbanLossPage>());
    pages.push_back(std::make_unique<TTreeLossPage>());
    pages.push_back(std::make_unique<TParabPage>());
    pages.push_back(std::make_unique<TAtmLossPage>());
    pages.push_back(std::make_unique<TTresholdAppr>());
    pages.push_back(std::make_unique<THataAppr>());
    // Write needs the finished page: during the base constructor no field is bound yet, and
    // RadioValue would still be the base's.
    for (auto& page : pages) page->Write();
    return pages;
}
