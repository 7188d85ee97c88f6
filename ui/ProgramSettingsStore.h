#pragma once

#include "app/ProgramSettings.h"

namespace nfo::ui {

/// The program's settings as the desktop keeps them: QSettings of the
/// organisation and program the settings name (on Linux
/// ~/.config/Vorlane/Plakarto.conf), one entry per setting.
app::TProgramSettings LoadProgramSettings();
void StoreProgramSettings(const app::TProgramSettings& settings);

} // namespace nfo::ui
