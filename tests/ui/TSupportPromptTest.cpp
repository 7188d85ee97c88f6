#include "ui/TSupportPrompt.h"

#include <QCheckBox>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

// Runs the prompt on a virtual clock: each timer is due one interval after it
// went from stopped to running, and the earliest due timer fires next. Nothing
// waits for real time, and the real timers never fire because no event loop runs.
class TSupportPromptTest : public ::testing::Test {
protected:
    static constexpr int Forever = std::numeric_limits<int>::max();

    struct TTimerState {
        QTimer* Timer;
        int Due = 0;
        bool WasActive = false;
    };

    TSupportPromptTest()
    {
        FTimers = {{FPrompt.Timer1()}, {FPrompt.Timer2()}};
    }

    // Click "Support Me" at virtual time `at`, running every tick due before it.
    void ClickAt(int at)
    {
        RunUntil(at);
        FPrompt.Button18Click();
        Sync();
    }

    // Let the timers run until both are stopped; returns the time of the last tick.
    int RunToEnd()
    {
        RunUntil(Forever);
        return FLastTick;
    }

    void RunUntil(int until)
    {
        for (;;) {
            TTimerState* next = nullptr;
            for (auto& t : FTimers) {
                if (t.Timer->isActive() && t.Due <= until && (!next || t.Due < next->Due))
                    next = &t;
            }
            if (!next) {
                if (until != Forever)
                    FNow = std::max(FNow, until);
                return;
            }
            FNow = next->Due;
            FLastTick = FNow;
            (next == &FTimers[0] ? FPrompt.Timer1Timer() : FPrompt.Timer2Timer());
            if (next->Timer->isActive())
                next->Due += next->Timer->interval();
            Sync();
        }
    }

    void Sync()
    {
        for (auto& t : FTimers) {
            if (t.Timer->isActive() && !t.WasActive)
                t.Due = FNow + t.Timer->interval();
            t.WasActive = t.Timer->isActive();
        }
    }

    bool Idle() { return !FPrompt.Timer1()->isActive() && !FPrompt.Timer2()->isActive(); }

    // The [from, to) spans in which the box was unticked.
    std::vector<std::pair<int, int>> UntickedPhases() const
    {
        std::vector<std::pair<int, int>> phases;
        for (const auto& [time, checked] : FChanges) {
            if (!checked)
                phases.emplace_back(time, time);
            else if (!phases.empty() && phases.back().first == phases.back().second)
                phases.back().second = time;
        }
        return phases;
    }

    void RecordChanges()
    {
        QObject::connect(&FCC1, &QCheckBox::toggled, [this](bool checked) { FChanges.emplace_back(FNow, checked); });
    }

    QCheckBox FCC1;
    int FShown = 0;
    TSupportPrompt FPrompt{&FCC1, [this] { ++FShown; }};
    std::vector<TTimerState> FTimers;
    std::vector<std::pair<int, bool>> FChanges;
    int FNow = 0;
    int FLastTick = 0;
};

using Phases = std::vector<std::pair<int, int>>;
const Phases FirstPromptPhases{{600, 800}, {1200, 1400}, {1800, 2000}, {2400, 2600}, {3000, 3200}, {3600, 3600}};

TEST_F(TSupportPromptTest, StartsIdle)
{
    EXPECT_TRUE(Idle());
    EXPECT_EQ(FPrompt.BlinkCount(), 0);
    EXPECT_EQ(FPrompt.Timer1()->interval(), 200);
    EXPECT_EQ(FPrompt.Timer2()->interval(), 400);
}

TEST_F(TSupportPromptTest, ClickTicksTheBoxAndShowsIt)
{
    FPrompt.Button18Click();
    EXPECT_TRUE(FCC1.isChecked());
    EXPECT_EQ(FShown, 1);
    EXPECT_TRUE(FPrompt.Timer1()->isActive());
    EXPECT_FALSE(FPrompt.Timer2()->isActive());
}

TEST_F(TSupportPromptTest, FirstPromptBlinksSixTimesThenLaterPromptsOnce)
{
    RecordChanges();
    ClickAt(0);
    EXPECT_EQ(RunToEnd(), 3600);
    // Five 200 ms unticked phases; the sixth untick is undone in the same handler.
    EXPECT_EQ(UntickedPhases(), FirstPromptPhases);
    EXPECT_TRUE(FCC1.isChecked());
    EXPECT_TRUE(Idle());
    EXPECT_EQ(FPrompt.BlinkCount(), 6);

    FChanges.clear();
    ClickAt(10'000);
    EXPECT_EQ(RunToEnd(), 10'600);
    EXPECT_EQ(UntickedPhases(), (Phases{{10'600, 10'600}}));
    EXPECT_TRUE(FCC1.isChecked());
    EXPECT_TRUE(Idle());
}

TEST_F(TSupportPromptTest, EachPromptKeepsItsOwnCount)
{
    ClickAt(0);
    RunToEnd();
    ASSERT_EQ(FPrompt.BlinkCount(), 6);

    // The prompt of a second main window blinks six times again.
    TSupportPrompt second(&FCC1, {});
    EXPECT_EQ(second.BlinkCount(), 0);
    second.Button18Click();
    for (int ticks = 0; ticks < 100 && (second.Timer1()->isActive() || second.Timer2()->isActive()); ++ticks)
        second.Timer1()->isActive() ? second.Timer1Timer() : second.Timer2Timer();
    EXPECT_EQ(second.BlinkCount(), 6);
    EXPECT_TRUE(FCC1.isChecked());
}

struct TReClick {
    const char* Name;
    int At;
    Phases Expected;
};

void PrintTo(const TReClick& c, std::ostream* os) { *os << c.Name; }

class TSupportPromptReClickTest : public TSupportPromptTest, public ::testing::WithParamInterface<TReClick> {};

TEST_P(TSupportPromptReClickTest, KeepsTheRunningTimeline)
{
    RecordChanges();
    ClickAt(0);
    ClickAt(GetParam().At);
    EXPECT_EQ(RunToEnd(), 3600);
    EXPECT_EQ(UntickedPhases(), GetParam().Expected);
    EXPECT_TRUE(FCC1.isChecked());
    EXPECT_TRUE(Idle());
    EXPECT_EQ(FPrompt.BlinkCount(), 6);
}

INSTANTIATE_TEST_SUITE_P(DuringPrompt, TSupportPromptReClickTest,
    ::testing::Values(
        // Timer1 already waits: its tick stays at 200 ms.
        TReClick{"WaitingToTick", 100, FirstPromptPhases},
        // Timer2 waits: Timer1 runs beside it and ticks the box early at 500 ms.
        TReClick{"WaitingToUntick", 300, FirstPromptPhases},
        // In an unticked phase: the click ends that phase at once.
        TReClick{"Unticked", 700, {{600, 700}, {1200, 1400}, {1800, 2000}, {2400, 2600}, {3000, 3200}, {3600, 3600}}}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(TSupportPromptTest, ReClickDoesNotRestartARunningTimer1)
{
    FPrompt.Button18Click();
    QThread::msleep(30);
    const int before = FPrompt.Timer1()->remainingTime();
    FPrompt.Button18Click();
    EXPECT_LE(FPrompt.Timer1()->remainingTime(), before);
}

TEST_F(TSupportPromptTest, UntickedByHandIsTickedAgain)
{
    ClickAt(0);
    RunUntil(100);
    FCC1.setChecked(false);
    RunUntil(200);
    EXPECT_TRUE(FCC1.isChecked()) << "the next Timer1 tick ticks it";

    RunUntil(3500);
    FCC1.setChecked(false);
    RunToEnd();
    EXPECT_TRUE(FCC1.isChecked()) << "the end of the prompt ticks it";
}

} // namespace
