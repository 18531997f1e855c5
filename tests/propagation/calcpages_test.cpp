// The loss calculator's pages without windows: their defaults as shown, Calculate writing the
// results only on success, unreadable texts keeping their old values, and the restriction
// questions leaving the page as it was when answered No.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/network.h"
#include "model/sites.h"
#include "platform/prompts.h"
#include "propagation/calcpages.h"
#include "services/messages.h"

namespace {
// Each question put to the user as the sheet puts it (Yes, No).
bool AskAsTheSheetDoes(const std::string& question) { return AskQuestion(question, kMbYesNo) == kIdYes; }

// The text of the field with a control id.
std::string& Text(LossCalcPage& page, int id) {
    // Fields() and texts run in parallel, so a field's place in one is its place in the other.
    // That place does not follow the id: on the urban page the frequency has id 101 but stands
    // eighth in texts. Ids are unique only within a page.
    for (size_t i = 0; i < page.Fields().size(); ++i)
        if (page.Fields()[i].id == id) return page.texts[i];
    // Static, so that the returned reference stays valid for an id the page lacks. The tests then
    // compare against this string rather than reading past the end of texts.
    static std::string none = "<none>";
    return none;
}

// Makes its own network the current one while a test runs, then restores the former pointer and
// subscriber. It must be created before the pages, because they take their defaults from these
// globals.
struct NetworkScope {
    // The initialisers save both globals before the body replaces the pointer. The subscriber is
    // saved as a copy, so a test may change gSubscriber freely afterwards.
    explicit NetworkScope(const NetworkData& data) : network(data), previous(gCurrentNetwork), subscriber(gSubscriber) {
        gCurrentNetwork = &network;
    }
    ~NetworkScope() {
        gCurrentNetwork = previous;
        gSubscriber = subscriber;
    }
    TNetwork network;
    TNetwork* previous;
    StationData subscriber;
};

// Frequencies and bandwidth are in GHz, while the pages show MHz: the bandwidth 0.0002 appears as
// "0.2" and the middle of the band, 0.9025, as "902.5".
NetworkData Gsm900() {
    NetworkData d;
    d.kind = kCellular;
    d.lowerFreq = 0.890;
    d.upperFreq = 0.915;
    d.bandwidth = 0.0002;
    d.cni = 9;
    return d;
}
}  // namespace

TEST(LossCalcPages, OrderTitlesAndDefaultsAsShown) {
    NetworkScope scope(Gsm900());
    gSubscriber.antenna.height = 1.5;  // both heights of the Hata page start from it
    auto pages = MakeLossCalcPages();
    // Stops the test on another count, since ids, titles and pages are indexed together below. The
    // other tests also pick their page by this order.
    ASSERT_EQ(pages.size(), 6u);
    const int ids[] = {262, 260, 258, 261, 264, 263};
    const char* titles[] = {"Urban Loss (Walfish - Ikegami)",
                            "Trees Loss",
                            "Parabolic Reflector Antenna Gain",
                            "Atmospheric Loss",
                            "Threshold",
                            "COST 231 Hata"};
    for (size_t i = 0; i < pages.size(); ++i) {
        EXPECT_EQ(pages[i]->ResourceId(), ids[i]);
        EXPECT_STREQ(pages[i]->Title(), titles[i]);
    }
    LossCalcPage& urban = *pages[0];
    // Texts are listed in the order of Fields(). The four "0.00" at the end are the results, which
    // stay at zero until a Calculate succeeds.
    EXPECT_EQ(urban.texts, (std::vector<std::string>{"30.0", "15.0", "30.0", "10", "0.0", "1.5", "90", "880.000",
                                                     "1.00", "0.00", "0.00", "0.00", "0.00"}));
    EXPECT_EQ(urban.checkedRadio, 0);  // "Midsized city"
    EXPECT_EQ(pages[1]->texts, (std::vector<std::string>{"880.000", "10.0", "0.00"}));
    EXPECT_EQ(pages[2]->texts, (std::vector<std::string>{"1.50", "9000.000", "0.6", "0.00"}));
    EXPECT_EQ(pages[3]->texts, (std::vector<std::string>{"880.000", "10.00", "10.0", "0.00"}));
    EXPECT_EQ(pages[4]->texts, (std::vector<std::string>{"0.2", "0.0", "9.0", "0.0"}));
    EXPECT_EQ(pages[5]->texts, (std::vector<std::string>{"902.5", "1.5", "1.5", "10.0", "0.0"}));
    EXPECT_EQ(pages[5]->checkedRadio, 0);  // "Rural"
    EXPECT_EQ(pages[2]->CalculateId(), 101);
    EXPECT_EQ(pages[5]->CalculateId(), 111);
}

TEST(LossCalcPages, CostHata) {
    NetworkScope scope(Gsm900());
    gSubscriber.antenna.height = 1.5;
    ScriptedPrompts prompts;
    auto pages = MakeLossCalcPages();
    LossCalcPage& hata = *pages[5];
    Text(hata, 106) = "900";
    ASSERT_TRUE(hata.Calculate(AskAsTheSheetDoes));
    EXPECT_EQ(Text(hata, 116), "159.9");
    // The radio buttons map Rural 3, Suburban 2, Urban 1, Dense Urban 0.
    Text(hata, 108) = "30";
    Text(hata, 109) = "5";
    hata.checkedRadio = 2;  // "Urban"
    ASSERT_TRUE(hata.Calculate(AskAsTheSheetDoes));
    EXPECT_EQ(Text(hata, 116), "151.3");
    // The button is 2 while the value it maps to is 1, so copying that value back without the
    // reverse mapping would show here.
    EXPECT_EQ(hata.checkedRadio, 2);
    EXPECT_TRUE(prompts.shown.empty());
    // A height of 12 m asks; No keeps the page.
    Text(hata, 107) = "12";
    prompts.Answer(kIdNo);
    EXPECT_FALSE(hata.Calculate(AskAsTheSheetDoes));
    EXPECT_EQ(Text(hata, 116), "151.3");
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].text,
              "Subscriber antenna height 12.0 [m]\nParameters do not match model restriction. \nProceed anyway?");
    // A distance of 0 gives no result (its logarithm), after no question.
    Text(hata, 107) = "1.5";
    Text(hata, 109) = "0";
    // The question about 12 m is still recorded; without clearing it, the check for no question
    // below would fail.
    prompts.shown.clear();
    EXPECT_FALSE(hata.Calculate(AskAsTheSheetDoes));
    EXPECT_EQ(Text(hata, 116), "151.3");
    EXPECT_TRUE(prompts.shown.empty());
}

TEST(LossCalcPages, CalculateShowsResultsOnlyOnSuccess) {
    NetworkScope scope(Gsm900());
    ScriptedPrompts prompts;
    auto pages = MakeLossCalcPages();
    LossCalcPage& urban = *pages[0];
    // Free space at 880 MHz and 1 km gives 32.4 + 58.89 = 91.29, and the total is the sum of the
    // three parts: 91.29 + 29.89 + 28.83 = 150.01.
    ASSERT_TRUE(urban.Calculate(AskAsTheSheetDoes));
    EXPECT_EQ(Text(urban, 110), "91.29");
    EXPECT_EQ(Text(urban, 111), "29.89");
    EXPECT_EQ(Text(urban, 112), "28.83");
    EXPECT_EQ(Text(urban, 113), "150.01");
    // The total falls slightly because the model weights city size by f/925 - 1, which is negative
    // at 880 MHz.
    urban.checkedRadio = 1;  // "Metropolitan center"
    ASSERT_TRUE(urban.Calculate(AskAsTheSheetDoes));
    EXPECT_EQ(Text(urban, 113), "149.89");
    EXPECT_EQ(urban.checkedRadio, 1);

    // An angle outside 0..90: no result, every text as typed.
    Text(urban, 109) = "91";
    // Copied after the edit, so the comparison covers both the refused "91" and the results of the
    // last successful run.
    const std::vector<std::string> typed = urban.texts;
    EXPECT_FALSE(urban.Calculate(AskAsTheSheetDoes));
    EXPECT_EQ(urban.texts, typed);

    LossCalcPage& trees = *pages[1];
    // 14 m is where the two branches of the foliage formula meet: the one for short depths would
    // give 6.08, the one for longer depths gives the 6.05 expected here.
    Text(trees, 103) = "14";
    ASSERT_TRUE(trees.Calculate(AskAsTheSheetDoes));
    EXPECT_EQ(Text(trees, 104), "6.05");
    Text(trees, 103) = "-1";
    EXPECT_FALSE(trees.Calculate(AskAsTheSheetDoes));
    EXPECT_EQ(Text(trees, 104), "6.05");
    EXPECT_EQ(Text(trees, 103), "-1");

    LossCalcPage& atmosphere = *pages[3];
    // No calculation has succeeded on this page yet, so the result left in place is the initial
    // 0.00.
    Text(atmosphere, 101) = "60000";
    EXPECT_FALSE(atmosphere.Calculate(AskAsTheSheetDoes));
    EXPECT_EQ(Text(atmosphere, 104), "0.00");

    LossCalcPage& threshold = *pages[4];
    // Thermal noise in 1 MHz is -174 + 60 = -114 dBm; adding 5 and 10 gives -99.
    Text(threshold, 107) = "1";
    Text(threshold, 106) = "5";
    Text(threshold, 108) = "10";
    ASSERT_TRUE(threshold.Calculate(AskAsTheSheetDoes));
    EXPECT_EQ(Text(threshold, 109), "-99.0");
    EXPECT_TRUE(prompts.shown.empty());
}

TEST(LossCalcPages, UnreadableTextsKeepTheirValues) {
    NetworkScope scope(Gsm900());
    auto pages = MakeLossCalcPages();
    LossCalcPage& parabola = *pages[2];
    Text(parabola, 102) = "abc";       // keeps 1.5
    Text(parabola, 103) = "9000 MHz";  // reads 9000
    Text(parabola, 104) = "  0.6";
    ASSERT_TRUE(parabola.Calculate(AskAsTheSheetDoes));
    // Success rewrites the inputs as well as the result, so "abc" becomes the kept value in the
    // page's own format.
    EXPECT_EQ(Text(parabola, 102), "1.50");  // written back from the record
    EXPECT_EQ(Text(parabola, 103), "9000.000");
    EXPECT_EQ(Text(parabola, 105), "40.78");
    // Unlike "abc", a zero is readable: it replaces the old value and is refused, leaving the
    // earlier gain.
    Text(parabola, 102) = "0";
    EXPECT_FALSE(parabola.Calculate(AskAsTheSheetDoes));
    EXPECT_EQ(Text(parabola, 105), "40.78");
}

TEST(LossCalcPages, QuestionAnsweredNoLeavesThePage) {
    NetworkScope scope(Gsm900());
    auto pages = MakeLossCalcPages();
    LossCalcPage& urban = *pages[0];
    Text(urban, 101) = "700";
    {
        // Each block has its own prompts, so the count of one belongs to that block's Calculate
        // alone.
        ScriptedPrompts prompts;
        prompts.Answer(kIdNo);
        const std::vector<std::string> typed = urban.texts;
        EXPECT_FALSE(urban.Calculate(AskAsTheSheetDoes));
        EXPECT_EQ(urban.texts, typed);
        ASSERT_EQ(prompts.shown.size(), 1u);
        EXPECT_EQ(prompts.shown[0].text,
                  "Frequency 700.000 [MHz]\nParameters do not match model restriction. \nProceed anyway?");
    }
    {
        ScriptedPrompts prompts;  // Yes
        // The refused run left 700 in the field, so the same question comes again and is now
        // accepted.
        EXPECT_TRUE(urban.Calculate(AskAsTheSheetDoes));
        EXPECT_EQ(prompts.shown.size(), 1u);
        EXPECT_EQ(Text(urban, 110), "89.30");  // 20 log 700 + 32.4 at 1 km
    }
    // Puts the frequency back in range, so that only the antenna height is asked about.
    Text(urban, 101) = "900";
    Text(urban, 108) = "5";
    {
        ScriptedPrompts prompts;
        prompts.Answer(kIdNo);
        const std::string total = Text(urban, 113);
        EXPECT_FALSE(urban.Calculate(AskAsTheSheetDoes));
        EXPECT_EQ(Text(urban, 113), total);
        ASSERT_EQ(prompts.shown.size(), 1u);
        EXPECT_EQ(prompts.shown[0].text,
                  "Subscriber antenna height 5.0 [m]\nParameters do not match model restriction. \nProceed anyway?");
    }
}
