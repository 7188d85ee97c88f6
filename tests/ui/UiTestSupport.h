#pragma once

// Small helpers of the UI tests: readable failure messages for the values they
// compare, and the mouse as the window system moves it.

#include <NfoProject.h>

#include <QApplication>
#include <QMouseEvent>
#include <QString>
#include <QWidget>

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>

inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << ::testing::PrintToString(text.toStdString());
}

inline void PrintTo(QChar ch, std::ostream* os)
{
    *os << "U+" << QString::number(ch.unicode(), 16).toUpper().rightJustified(4, QLatin1Char('0')).toStdString();
}

namespace nfo {

/// One field a line, so that the field that differs is easy to find.
inline void PrintTo(const TNfoProject& p, std::ostream* os)
{
    using P = TNfoProject;
    const std::pair<const char*, const std::string P::*> texts[] = {{"TitleName", &P::TitleName},
        {"TitleFill", &P::TitleFill}, {"TitleWordAfter", &P::TitleWordAfter},
        {"TitlePictureFile", &P::TitlePictureFile}, {"TitleCustomText", &P::TitleCustomText},
        {"ProgramName", &P::ProgramName}, {"Version", &P::Version}, {"Size", &P::Size},
        {"ReleaseType", &P::ReleaseType}, {"OS", &P::OS}, {"URL", &P::URL}, {"ByGroup", &P::ByGroup},
        {"Date", &P::Date}, {"Programmer", &P::Programmer}, {"Language", &P::Language},
        {"Cracker", &P::Cracker}, {"Protection", &P::Protection}, {"Supplied", &P::Supplied},
        {"Packaged", &P::Packaged}, {"ReleaseFill", &P::ReleaseFill}, {"EmptyField", &P::EmptyField},
        {"InformationTitle", &P::InformationTitle}, {"InstallTitle", &P::InstallTitle},
        {"GreetingsTitle", &P::GreetingsTitle}, {"InformationText", &P::InformationText},
        {"InstallText", &P::InstallText}, {"GreetingsText", &P::GreetingsText}};
    *os << "{";
    for (const auto& [name, member] : texts)
        *os << "\n  " << name << ": " << ::testing::PrintToString(p.*member);
    *os << "\n  TitleIsText: " << p.TitleIsText << "\n  ReleaseIsTools: " << p.ReleaseIsTools
        << "\n  AddCredit: " << p.AddCredit << "\n}";
}

} // namespace nfo

/// Moves the mouse over `widget` at `at` with no button pressed, as the window
/// system would: the event starts at that widget and may travel up.
inline void MoveMouseOver(QWidget* widget, QPoint at = {2, 2})
{
    QMouseEvent move(QEvent::MouseMove, at, widget->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
}
