#include <QApplication>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    // No display is needed: tests, and the listing of tests, run offscreen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The program's settings (recent files, dialog folders) go to a folder of
    // this run, never to the user's own.
    const QTemporaryDir settings;
    if (!settings.isValid())
        return 1;
    QStandardPaths::setTestModeEnabled(true);
    for (QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat}) {
        QSettings::setPath(format, QSettings::UserScope, settings.filePath(QStringLiteral("user")));
        QSettings::setPath(format, QSettings::SystemScope, settings.filePath(QStringLiteral("system")));
    }
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
