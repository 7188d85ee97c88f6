/*
 * Blinks the box by passing control between two timers. A click starts Timer1, whose tick ticks
 * the box and starts Timer2 400 ms long; that tick unticks the box and starts Timer1 again for 200
 * ms. Each handler stops its own timer, and the box ends ticked.
 */
#include "ui/TSupportPrompt.h"

#include <QCheckBox>
#include <QTimer>

#include <utility>

namespace {

// Enabling a timer that already runs must not push its next tick back;
// QTimer::start() would restart the interval.
void Enable(QTimer* timer)
{
    if (!timer->isActive())
        timer->start();
}

} // namespace

TSupportPrompt::TSupportPrompt(QCheckBox* cc1, std::function<void()> showOptionsTab, QObject* parent)
    : QObject(parent)
    , FCC1(cc1)
    , FShowOptionsTab(std::move(showOptionsTab))
    , FTimer1(new QTimer(this))
    , FTimer2(new QTimer(this))
{
    FTimer1->setObjectName(QStringLiteral("Timer1"));
    FTimer1->setInterval(200);
    FTimer2->setObjectName(QStringLiteral("Timer2"));
    FTimer2->setInterval(400);
    connect(FTimer1, &QTimer::timeout, this, &TSupportPrompt::Timer1Timer);
    connect(FTimer2, &QTimer::timeout, this, &TSupportPrompt::Timer2Timer);
}

void TSupportPrompt::Button18Click()
{
    FCC1->setChecked(true);
    // Calling an empty std::function would throw.
    if (FShowOptionsTab)
        FShowOptionsTab();
    Enable(FTimer1);
}

void TSupportPrompt::Timer1Timer()
{
    FCC1->setChecked(true);
    Enable(FTimer2);
    FTimer1->stop();
}

void TSupportPrompt::Timer2Timer()
{
    FCC1->setChecked(false);
    ++FBlinkCount;
    // Counts 1 to 5 leave the box unticked until Timer1 fires; the sixth ticks it again within
    // this call and stops both timers.
    if (FBlinkCount > 5) {
        FTimer1->stop();
        FTimer2->stop();
        FCC1->setChecked(true);
    } else {
        FTimer2->stop();
        Enable(FTimer1);
    }
}

int TSupportPrompt::BlinkCount() const
{
    return FBlinkCount;
}

QTimer* TSupportPrompt::Timer1()
{
    return FTimer1;
}

QTimer* TSupportPrompt::Timer2()
{
    return FTimer2;
}
