// Start-up of the desktop program: the main window, an optional settings file
// to load, then the message loop.

#include "Look.h"
#include "TForm1.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    nfo::ui::SetUpApplication(app);

    TForm1 form;
    form.show();
    const QStringList args = QApplication::arguments();
    if (args.size() > 1)
        form.LoadSettingsFile(args.last());
    return QApplication::exec();
}
