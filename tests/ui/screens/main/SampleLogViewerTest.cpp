// The sample log viewer: the menu enabled by what the log holds, the three
// row layouts, a sample logged while the list is open, and the jumps that
// move both lists.
#include "TLeBytes.h"
#include "TSampleLog.h"
#include "TUiStateSampleLog.h"
#include "TViewerHarness.h"

namespace {

using K = TKbPollDriver;

class SampleLogViewer : public TViewerHarness {
protected:
    void SetUp() override {
        TViewerHarness::SetUp();
        sLogG.FileStartup();
        ASSERT_TRUE(sLogG.IsStarted());
    }
    void TearDown() override {
        WireLoggingStandIns();
        TViewerHarness::TearDown();
    }
};

TEST_F(SampleLogViewer, AllAndMissedSamplesWithTheirLayouts) {
    sLogG.LogSample(1, 7, 1);
    sLogG.LogSample(0, 8, 2);
    sLogG.LogSample(1, 9, 3);
    Open(new TUiStateSampleLog());
    EXPECT_EQ(Title(), L"Sample History");
    EXPECT_TRUE(List()->Enabled(0));
    EXPECT_TRUE(List()->Enabled(1));
    Key(K::KB_RIGHT_SOFT);
    EXPECT_EQ(Title(), L"All Samples");
    ASSERT_EQ(Log()->ListCount(), 3);
    const SelectButtonTypeT all[] = {SAMPLE_HISTORY_ITEM, SAMPLE_HISTORY_WARNING, SAMPLE_HISTORY_ITEM};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Log()->ButtonByIx(i)->ButtonType(), all[i]) << i;
        EXPECT_EQ(std::wstring(Log()->ButtonByIx(i)->Text(1)), L"S" + std::to_wstring(9 - i));
        EXPECT_EQ(std::wstring(Log()->ButtonByIx(i)->Text(2)), L"B" + std::to_wstring(3 - i));
    }
    // Options take the list's title and icon.
    Key(K::KB_RIGHT_SOFT);
    EXPECT_EQ(Title(), L"All Samples");
    EXPECT_EQ(Win()->TitleBar()->LeftIconID(), 94u);
    Key(K::KB_LEFT_SOFT);
    // A sample taken meanwhile shows after the menu read the log again.
    sLogG.LogSample(0, 10, 4);
    EXPECT_EQ(Log()->ListCount(), 3);
    Key(K::KB_LEFT_SOFT);
    Key(K::KB_DOWN);
    Key(K::KB_RIGHT_SOFT);
    EXPECT_EQ(Title(), L"Missed Samples");
    ASSERT_EQ(Log()->ListCount(), 2);
    const TSelectButton* missed = Log()->ButtonByIx(0);
    EXPECT_EQ(missed->ButtonType(), SAMPLE_HISTORY_MISSED);
    EXPECT_EQ(std::wstring(missed->Text(1)), L"S10");
    EXPECT_EQ(std::wstring(missed->Text(3)), L"Fail");
}

TEST_F(SampleLogViewer, NoSampleEnablesNothingAndOpensNothing) {
    Open(new TUiStateSampleLog());
    EXPECT_FALSE(List()->Enabled(0));
    EXPECT_FALSE(List()->Enabled(1));
    TUiState* menu = TUiStateMgr::State();
    Key(K::KB_RIGHT_SOFT);
    EXPECT_EQ(TUiStateMgr::State(), menu);
    // Taken samples only: the missed list stays closed.
    sLogG.LogSample(1, 1, 1);
    Key(K::KB_LEFT_SOFT);
    Open(new TUiStateSampleLog());
    EXPECT_TRUE(List()->Enabled(0));
    EXPECT_FALSE(List()->Enabled(1));
}

TEST_F(SampleLogViewer, NewestAndOldestMoveBothListsADateOnlyTheOneShown) {
    for (u32 i = 0; i < 15; ++i) sLogG.LogSample(i % 2, i, 1);
    Open(new TUiStateSampleLog());
    Key(K::KB_RIGHT_SOFT);
    TUiStateSampleLog::m_missedViewOffset = 3;
    // "Jump to oldest...": both lists ask for their oldest page.
    Key(K::KB_RIGHT_SOFT);
    Key(K::KB_DOWN);
    Key(K::KB_RIGHT_SOFT);
    EXPECT_EQ(TUiStateSampleLog::m_missedViewOffset, -1);
    EXPECT_EQ(Log()->ButtonByIx(0)->Tag(), 5u);
    // A date before every sample keeps the page.
    TUiStateSampleLog::m_paging.JumpToTime(TUiStateSampleLog::m_sampleCopy, TUiStateSampleLog::m_sampleViewOffset, 0);
    EXPECT_EQ(TUiStateSampleLog::m_sampleViewOffset, 5);
}

}  // namespace
