#pragma once

#include "app/EditSession.h"
#include "app/FormFields.h"

#include <QObject>

#include <functional>
#include <string>

class QComboBox;
class QWidget;

/// Binds the editors of a form to a session's record by the form's field
/// table (app/FormFields.h): each editor tells the session what the user did
/// to it, and Show puts the record into them.
class TFieldBinding : public QObject {
public:
    /// `edited` is told every change a field's editor made.
    TFieldBinding(QWidget& form, nfo::app::TEditSession& session,
                  std::function<void(const nfo::TSettingsKey&)> edited);

    /// Every editor shows the record; those that show it already are left as they are.
    void Show();

    /// Chooses `font` in the font choice; a font it does not offer is added,
    /// so that the record keeps it.
    static void ShowFont(QComboBox& choice, const std::string& font);

private:
    QWidget* EditorOf(std::string_view name) const;
    void Bind(const nfo::app::TFormField& field);

    QWidget& FForm;
    nfo::app::TEditSession& FSession;
    std::function<void(const nfo::TSettingsKey&)> FEdited;
    bool FShowing = false;
};
