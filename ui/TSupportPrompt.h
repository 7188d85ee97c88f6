#pragma once

#include <QObject>

#include <functional>

class QCheckBox;
class QTimer;

/// "Support Me": ticks the credit-line box, brings it into view and makes it
/// blink through two timers. The blink counter lives as long as the prompt
/// object (one per main window), so only the first prompt of a run blinks
/// six times; every later one goes through a single cycle.
class TSupportPrompt : public QObject {
public:
    TSupportPrompt(QCheckBox* cc1, std::function<void()> showOptionsTab, QObject* parent = nullptr);

    void Button18Click();
    void Timer1Timer();
    void Timer2Timer();

    int BlinkCount() const;
    QTimer* Timer1();
    QTimer* Timer2();

private:
    QCheckBox* FCC1;
    std::function<void()> FShowOptionsTab;
    QTimer* FTimer1;
    QTimer* FTimer2;
    int FBlinkCount = 0;
};
