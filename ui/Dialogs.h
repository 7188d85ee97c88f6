#pragma once

#include "app/EditSession.h"

#include <QFileDialog>
#include <QString>
#include <QStringList>

#include <deque>
#include <functional>

class QDialog;
class QWidget;

namespace nfo::ui {

/// What a file dialog asks for.
struct TFileRequest {
    QString Title;
    QString Filter;        // Qt form: "NFO Files (*.NFO)", entries separated by ";;"
    QString Folder;        // folder the dialog opens in, when InitialName names none
    QString InitialName;   // file name or full path the dialog starts with
    QString DefaultSuffix; // added to a name typed without one
    bool ConfirmOverwrite = true;
};

/// The request of a session's file dialog.
TFileRequest RequestOf(const nfo::app::TFileDialog& dialog);

/// The answers to a question about changes that were not saved.
enum class TSaveAnswer { Save, Discard, Cancel };

/// The one way the windows ask the user something: file dialogs, message boxes
/// and modal windows. Tests answer in advance, so nothing ever blocks them.
class TDialogs {
public:
    /// The chosen name, or empty when the user cancelled.
    static QString AskSaveFileName(QWidget* parent, const TFileRequest& request);
    static QString AskOpenFileName(QWidget* parent, const TFileRequest& request);

    /// Asks whether to save changes before they would be lost.
    static TSaveAnswer AskSaveChanges(QWidget* parent, const QString& text);
    /// Asks whether to replace an existing file; No is the default answer.
    static bool AskReplace(QWidget* parent, const QString& text);

    /// The application's error box: every failure of a command ends up here.
    static void ShowError(QWidget* parent, const QString& text);

    /// Runs a modal window and returns its result.
    static int Exec(QDialog& dialog);

    /// Runs a command; any failure goes to the error box instead of escaping
    /// into the event loop.
    static void Guard(QWidget* parent, const std::function<void()>& command);

    // For tests --------------------------------------------------------------

    /// Answers instead of the user: queued file names and answers are taken in
    /// order (an empty name cancels), message boxes and questions are recorded
    /// and not shown, and with nothing queued a dialog or question is cancelled.
    static void SetAutomatic(bool automatic);
    static void SetNextFileName(const QString& name);
    static void SetNextAnswer(TSaveAnswer answer);
    static void SetNextReplace(bool replace);
    /// Handles the next modal windows instead of their own loop.
    static void SetModalHandler(std::function<int(QDialog&)> handler);
    /// Messages shown since the last call, and the last file request.
    static QStringList TakeMessages();
    static TFileRequest LastFileRequest();

private:
    static QString AskFileName(QWidget* parent, const TFileRequest& request, QFileDialog::AcceptMode mode);

    static bool FAutomatic;
    static std::deque<QString> FNextFileNames;
    static std::deque<TSaveAnswer> FNextAnswers;
    static std::deque<bool> FNextReplaces;
    static std::function<int(QDialog&)> FModalHandler;
    static QStringList FMessages;
    static TFileRequest FLastRequest;
};

/// Puts `dialog` over the middle of its owner's window, where the window
/// system might put it anywhere; call it as the dialog is shown.
void CentreOnOwner(QWidget& dialog);

} // namespace nfo::ui
