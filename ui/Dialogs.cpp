/*
 * Asks the user for file names, confirmations and save decisions, shows errors, and can do all of
 * it unattended. A question first takes the oldest answer queued for it; with none queued,
 * automatic mode gives the answer that declines, and otherwise a Qt dialog opens. The queues, the
 * message log, the last file request and the modal handler are static, so they are shared by every
 * caller and outlast each call. Guard runs a command and turns what it throws into an error
 * message.
 */
#include "ui/Dialogs.h"

#include "ui/Strings.h"


#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>

#include <exception>

namespace nfo::ui {

bool TDialogs::FAutomatic = false;
// Answers leave from the front, in the order they were queued. They are looked at before
// FAutomatic, so a queued one is used even when that flag is off.
std::deque<QString> TDialogs::FNextFileNames;
std::deque<TSaveAnswer> TDialogs::FNextAnswers;
std::deque<bool> TDialogs::FNextReplaces;
std::function<int(QDialog&)> TDialogs::FModalHandler;
QStringList TDialogs::FMessages;
TFileRequest TDialogs::FLastRequest;

namespace {

QString RunFileDialog(QWidget* parent, const TFileRequest& request, QFileDialog::AcceptMode mode)
{
    QFileDialog dialog(parent, request.Title, QString(), request.Filter);
    dialog.setAcceptMode(mode);
    // Show the filter names as written, without Qt's repeated pattern list.
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    // Saving may name a file that does not exist yet; opening must pick one that does.
    dialog.setFileMode(mode == QFileDialog::AcceptSave ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (!request.DefaultSuffix.isEmpty())
        dialog.setDefaultSuffix(request.DefaultSuffix);
    // Qt asks before overwriting by default, so only the refusal needs an option.
    if (!request.ConfirmOverwrite)
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (!request.Folder.isEmpty())
        dialog.setDirectory(request.Folder);
    if (!request.InitialName.isEmpty())
        dialog.selectFile(request.InitialName);
    // Cancelling gives an empty string, which is how callers tell that no file was chosen.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

} // namespace

TFileRequest RequestOf(const nfo::app::TFileDialog& dialog)
{
    TFileRequest request;
    request.Title = Utf8Text(dialog.Title);
    QStringList filters;
    for (const auto& filter : dialog.Filters) {
        QStringList patterns;
        for (const std::string& pattern : filter.Patterns)
            patterns << Utf8Text(pattern);
        filters << QStringLiteral("%1 (%2)").arg(Utf8Text(filter.Description), patterns.join(QLatin1Char(' ')));
    }
    request.Filter = filters.join(QStringLiteral(";;"));
    request.Folder = FileNameText(dialog.Folder);
    request.InitialName = FileNameText(dialog.InitialName);
    request.DefaultSuffix = Utf8Text(dialog.DefaultSuffix);
    request.ConfirmOverwrite = dialog.ConfirmOverwrite;
    return request;
}

QString TDialogs::AskFileName(QWidget* parent, const TFileRequest& request, QFileDialog::AcceptMode mode)
{
    // Recorded before any answer is looked for, so LastFileRequest also knows requests that opened
    // no dialog.
    FLastRequest = request;
    if (!FNextFileNames.empty()) {
        QString name = FNextFileNames.front();
        FNextFileNames.pop_front();
        return name;
    }
    if (FAutomatic)
        return {};
    return RunFileDialog(parent, request, mode);
}

QString TDialogs::AskSaveFileName(QWidget* parent, const TFileRequest& request)
{
    return AskFileName(parent, request, QFileDialog::AcceptSave);
}

QString TDialogs::AskOpenFileName(QWidget* parent, const TFileRequest& request)
{
    return AskFileName(parent, request, QFileDialog::AcceptOpen);
}

bool TDialogs::AskReplace(QWidget* parent, const QString& text)
{
    // Logged even when the question is then shown on screen; the log grows until TakeMessages
    // empties it.
    FMessages.append(text);
    if (!FNextReplaces.empty()) {
        const bool replace = FNextReplaces.front();
        FNextReplaces.pop_front();
        return replace;
    }
    if (FAutomatic)
        return false;
    return QMessageBox::question(parent, QApplication::applicationDisplayName(), text,
               QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        == QMessageBox::Yes;
}

TSaveAnswer TDialogs::AskSaveChanges(QWidget* parent, const QString& text)
{
    FMessages.append(text);
    if (!FNextAnswers.empty()) {
        const TSaveAnswer answer = FNextAnswers.front();
        FNextAnswers.pop_front();
        return answer;
    }
    if (FAutomatic)
        return TSaveAnswer::Cancel;
    QMessageBox box(QMessageBox::Warning, QApplication::applicationDisplayName(), text,
        QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, parent);
    box.setDefaultButton(QMessageBox::Save);
    // Escape or closing the box counts as Cancel, so neither discards changes.
    box.setEscapeButton(QMessageBox::Cancel);
    switch (box.exec()) {
    case QMessageBox::Save:
        return TSaveAnswer::Save;
    case QMessageBox::Discard:
        return TSaveAnswer::Discard;
    default:
        return TSaveAnswer::Cancel;
    }
}

void TDialogs::ShowError(QWidget* parent, const QString& text)
{
    FMessages.append(text);
    if (FAutomatic)
        return;
    QMessageBox box(QMessageBox::Critical, QApplication::applicationDisplayName(), text, QMessageBox::Ok, parent);
    box.exec();
}

int TDialogs::Exec(QDialog& dialog)
{
    // The handler stands in for the dialog whether or not automatic mode is on.
    if (FModalHandler)
        return FModalHandler(dialog);
    if (FAutomatic)
        return QDialog::Rejected;
    return dialog.exec();
}

// An exception from the command ends here instead of passing into Qt's event loop, which does not
// support that.
void TDialogs::Guard(QWidget* parent, const std::function<void()>& command)
{
    try {
        command();
    } catch (const std::exception& e) {
        ShowError(parent, QString::fromLocal8Bit(e.what()));
    } catch (...) {
        ShowError(parent, QStringLiteral("The command failed for an unknown reason."));
    }
}

// Switching on keeps answers already queued; switching off drops leftovers, so that real dialogs
// open again. Logged messages survive both.
void TDialogs::SetAutomatic(bool automatic)
{
    FAutomatic = automatic;
    FLastRequest = {};
    if (!automatic) {
        FNextFileNames.clear();
        FNextAnswers.clear();
        FNextReplaces.clear();
        FModalHandler = nullptr;
    }
}

void TDialogs::SetNextFileName(const QString& name)
{
    FNextFileNames.push_back(name);
}

void TDialogs::SetNextAnswer(TSaveAnswer answer)
{
    FNextAnswers.push_back(answer);
}

void TDialogs::SetNextReplace(bool replace)
{
    FNextReplaces.push_back(replace);
}

void TDialogs::SetModalHandler(std::function<int(QDialog&)> handler)
{
    FModalHandler = std::move(handler);
}

QStringList TDialogs::TakeMessages()
{
    QStringList messages;
    messages.swap(FMessages);
    return messages;
}

TFileRequest TDialogs::LastFileRequest()
{
    return FLastRequest;
}

void CentreOnOwner(QWidget& dialog)
{
    const QWidget* owner = dialog.parentWidget();
    if (!owner)
        return;
    QRect frame = dialog.frameGeometry();
    // An owner frame of 800 x 600 at (100, 100) has its centre at (499, 399), which puts a 400 x
    // 200 dialog at (300, 300).
    frame.moveCenter(owner->window()->frameGeometry().center());
    dialog.move(frame.topLeft());
}

} // namespace nfo::ui
