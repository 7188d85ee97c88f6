#pragma once

#include "ui/Dialogs.h"
#include "ui/TForm1.h"
#include "tests/ui/UiTestSupport.h"

#include <QListWidget>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

/// A fresh main window whose dialogs are answered by the test, and a
/// temporary folder for its files.
class TWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Dir.isValid());
        nfo::ui::TDialogs::SetAutomatic(true);
        nfo::ui::TDialogs::TakeMessages();
        // Each test starts without recent files or remembered folders.
        QSettings(QStringLiteral("Vorlane"), QStringLiteral("Plakarto")).clear();
        Form = std::make_unique<TForm1>();
    }

    void TearDown() override { nfo::ui::TDialogs::SetAutomatic(false); }

    template <class T>
    T* Find(const char* name) const
    {
        T* widget = Form->findChild<T*>(QLatin1String(name));
        if (!widget)
            ADD_FAILURE() << "no control " << name;
        return widget;
    }

    /// The messages of the log, each checked for its time stamp and spacing.
    QStringList LogMessages() const
    {
        static const QRegularExpression stamp(
            QStringLiteral("^\\d{4} / \\d{2} / \\d{2}   \\d{2} : \\d{2} : \\d{2} {9}(\\S.*)$"));
        QStringList messages;
        auto* log = Find<QListWidget>("L1");
        for (int i = 0; i < log->count(); ++i) {
            const auto match = stamp.match(log->item(i)->text());
            EXPECT_TRUE(match.hasMatch()) << log->item(i)->text().toStdString();
            messages << match.captured(1);
        }
        return messages;
    }

    QTemporaryDir Dir;
    std::unique_ptr<TForm1> Form;
};
