#pragma once
// The pages of the loss calculator without their windows: each page's fields (in the order of its
// text buffers), its radio buttons, its record and the three steps its window runs: read the texts
// into the record, write the record into the texts, and Calculate (read, the page's questions
// asked by its window, the formula, and only on success write). A text that does not read as a
// number leaves its field's previous value; a refused question or formula leaves the texts as
// they are.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "propagation/losscalc.h"

struct CalcFieldInfo {
    int id;             // control id on the page
    const char* label;  // msgid
    const char* unit;   // msgid or null
    int decimals;       // "%0.<decimals>lf"; -1 for "%d"
    bool result;        // shown read-only
};

struct CalcRadioInfo {
    int id;
    const char* label;  // msgid
    int32_t value;      // what the record's type field takes when it is checked
};

class LossCalcPage {
public:
    virtual ~LossCalcPage() = default;
    // The fields point into the page's own record.
    LossCalcPage(const LossCalcPage&) = delete;
    LossCalcPage& operator=(const LossCalcPage&) = delete;

    int ResourceId() const { return resourceId_; }
    const char* Title() const { return title_; }  // msgid of the tab
    int CalculateId() const { return calculateId_; }
    const std::vector<CalcFieldInfo>& Fields() const { return fields_; }
    const std::vector<CalcRadioInfo>& Radios() const { return radios_; }
    const char* RadioGroup() const { return radioGroup_; }  // msgid or null

    // The transfer data: one text per field, and the index of the checked radio button.
    std::vector<std::string> texts;
    int checkedRadio = 0;

    void Read();
    void Write();
    // Whether the user goes on after a question (Yes, No).
    using Proceed = std::function<bool(const std::string& question)>;
    // Read, the questions (each put to proceed in turn, until one is not answered Yes), the
    // formula; writes and returns true only when the formula gave a result.
    bool Calculate(const Proceed& proceed);

protected:
    LossCalcPage(int resourceId, const char* title, int calculateId);
    // Binds field i (in Fields() order) to a record member.
    void AddField(const CalcFieldInfo& info, double* value);
    void AddField(const CalcFieldInfo& info, int32_t* value);
    void SetRadios(const char* group, std::vector<CalcRadioInfo> radios);
    virtual void ReadRadio(int32_t /*value*/) {}
    virtual int32_t RadioValue() const { return 0; }
    // The restriction questions of the record as read.
    virtual std::vector<std::string> Questions() const { return {}; }
    virtual int Formula() = 0;

private:
    struct Binding {
        double* real = nullptr;
        int32_t* whole = nullptr;
    };
    int resourceId_;
    const char* title_;
    int calculateId_;
    std::vector<CalcFieldInfo> fields_;
    std::vector<Binding> bindings_;
    std::vector<CalcRadioInfo> radios_;
    const char* radioGroup_ = nullptr;
};

class TUrbanLossPage : public LossCalcPage {
public:
    TUrbanLossPage();
    UrbanLossData data;

protected:
    void ReadRadio(int32_t value) override { data.townType = static_cast<uint8_t>(value); }
    int32_t RadioValue() const override { return data.townType; }
    std::vector<std::string> Questions() const override { return UrbanLossRangeQuestions(data); }
    int Formula() override { return UrbanLossWI(data); }
};

class TTreeLossPage : public LossCalcPage {
public:
    TTreeLossPage();
    TreeLossData data;

protected:
    int Formula() override { return TreeLoss(data); }
};

class TParabPage : public LossCalcPage {
public:
    TParabPage();
    ParabolicGainData data;

protected:
    int Formula() override { return ParabolicGain(data); }
};

class TAtmLossPage : public LossCalcPage {
public:
    TAtmLossPage();
    AtmosphericLossData data;

protected:
    int Formula() override { return GasAttenuation(data); }
};

class TTresholdAppr : public LossCalcPage {
public:
    TTresholdAppr();  // defaults from the current network
    ThresholdData data;

protected:
    int Formula() override { return ReceiverThreshold(data); }
};

class THataAppr : public LossCalcPage {
public:
    THataAppr();  // defaults from the current network and the subscriber
    HataCalcData data;

protected:
    void ReadRadio(int32_t value) override { data.terrain = value; }
    int32_t RadioValue() const override { return data.terrain; }
    std::vector<std::string> Questions() const override { return HataCalcRangeQuestions(data); }
    int Formula() override { return CostHataLoss(data); }
};

// The six pages in the sheet's order, each with its defaults written into its texts.
std::vector<std::unique_ptr<LossCalcPage>> MakeLossCalcPages();
