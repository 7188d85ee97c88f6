/*
 * Connects the editors of a form to a session's record, in both directions, by walking one field
 * table. The constructor hooks each editor's change signal, so an edit goes to the session first
 * and then to the edited callback. Show goes the other way, from record to editors, with FShowing
 * set so that the signals it causes are not written back. Editors are found by object name and
 * cast without a check, so the form's children must exist, with the types the table implies,
 * before a binding is built.
 */
#include "ui/FieldBinding.h"

#include "ui/Cp437Edit.h"
#include "ui/Strings.h"

#include "app/FormFields.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>

using nfo::app::TFieldKind;
using nfo::app::TFormField;

namespace {

// Beyond this many lines changed at once (a paste), the editor's text is
// handed over whole: cheaper than line by line.
constexpr int LinesAtOnce = 4096;

} // namespace

TFieldBinding::TFieldBinding(QWidget& form, nfo::app::TEditSession& session,
                             std::function<void(const nfo::TSettingsKey&)> edited)
    : QObject(&form)
    , FForm(form)
    , FSession(session)
    , FEdited(std::move(edited))
{
    for (const TFormField& field : nfo::app::FormFields)
        Bind(field);
}

QWidget* TFieldBinding::EditorOf(std::string_view name) const
{
    // The name view need not end in a null character, so its length is passed along. The search
    // goes through all descendants, not just direct children.
    return FForm.findChild<QWidget*>(QLatin1String(name.data(), static_cast<qsizetype>(name.size())));
}

void TFieldBinding::Bind(const TFormField& field)
{
    // The lambdas below keep this reference after Bind returns, which works because it refers to
    // the key the table points at, not to a local copy.
    const nfo::TSettingsKey& key = *field.Key;
    QWidget* editor = EditorOf(field.Editor);
    switch (field.Kind) {
    case TFieldKind::Line: {
        auto* line = static_cast<TCp437LineEdit*>(editor);
        line->SetByteLimit(field.TypingLimit());
        connect(line, &QLineEdit::textChanged, this, [this, line, &key] {
            if (FShowing)
                return;
            // The session may hold another value (the fill rule): the editor shows it.
            const std::string& held = FSession.SetText(key, line->Bytes());
            if (held != line->Bytes())
                line->SetBytes(held);
            FEdited(key);
        });
        break;
    }
    case TFieldKind::Text: {
        auto* text = static_cast<TCp437TextEdit*>(editor);
        connect(text, &TCp437TextEdit::LinesChanged, this, [this, text, &key](int first, int removed, int added) {
            if (FShowing)
                return;
            // Only added lines count here: 4096 still go one by one, 4097 go whole, and a deletion
            // of any size stays on the line path.
            if (added > LinesAtOnce) {
                FSession.SetText(key, text->Bytes());
            } else {
                std::vector<std::string> lines;
                for (int i = 0; i < added; ++i)
                    lines.push_back(text->LineBytes(first + i));
                FSession.ReplaceLines(key, static_cast<std::size_t>(first), static_cast<std::size_t>(removed), lines);
            }
            FEdited(key);
        });
        break;
    }
    case TFieldKind::Flag:
    case TFieldKind::Choice: {
        // One button of a radio pair is enough: both toggle together.
        auto* button = static_cast<QAbstractButton*>(editor);
        connect(button, &QAbstractButton::toggled, this, [this, button, &key] {
            // While Show runs, the session is not written, but FEdited below is still told, unlike
            // for the line and text editors.
            if (!FShowing)
                FSession.SetFlag(key, button->isChecked());
            FEdited(key);
        });
        break;
    }
    case TFieldKind::Font: {
        auto* choice = static_cast<QComboBox*>(editor);
        connect(choice, &QComboBox::currentIndexChanged, this, [this, choice, &key] {
            // The item's data is the font name the session gets, not its visible text. With no
            // item chosen the data is invalid and an empty name is stored.
            if (!FShowing)
                FSession.SetText(key, choice->currentData().toString().toStdString());
            FEdited(key);
        });
        break;
    }
    case TFieldKind::PicturePath:
        // Set by the picture chooser through the session; it only shows the path.
        break;
    }
}

void TFieldBinding::Show()
{
    const nfo::TNfoProject& record = FSession.Record();
    FShowing = true;
    // In the order of a settings load.
    for (const TFormField& field : nfo::app::FormFields) {
        const nfo::TSettingsKey& key = *field.Key;
        QWidget* editor = EditorOf(field.Editor);
        switch (field.Kind) {
        case TFieldKind::Line:
            // An editor that already holds the record's bytes is not written to.
            if (auto* line = static_cast<TCp437LineEdit*>(editor); line->Bytes() != record.*key.Text)
                line->SetBytes(record.*key.Text);
            break;
        case TFieldKind::Text:
            if (auto* text = static_cast<TCp437TextEdit*>(editor); !text->Holds(record.*key.Text))
                text->SetBytes(record.*key.Text);
            break;
        case TFieldKind::Flag:
            static_cast<QAbstractButton*>(editor)->setChecked(record.*key.Flag);
            break;
        case TFieldKind::Choice:
            // Checks whichever button stands for the value instead of unchecking the other, since
            // an exclusive radio group does not let its checked button be unchecked directly.
            static_cast<QAbstractButton*>(EditorOf(record.*key.Flag ? field.Editor : field.OffEditor))->setChecked(true);
            break;
        case TFieldKind::Font:
            ShowFont(*static_cast<QComboBox*>(editor), record.*key.Text);
            break;
        case TFieldKind::PicturePath:
            static_cast<QLineEdit*>(editor)->setText(nfo::ui::FileNameText(record.*key.Text));
            break;
        }
    }
    FShowing = false;
}

void TFieldBinding::ShowFont(QComboBox& choice, const std::string& font)
{
    const QString name = QString::fromStdString(font);
    // Searches the item data, so a font added below is found the next time and not added twice.
    int index = choice.findData(name);
    if (index < 0) {
        // A font this machine does not offer stays the record's font, so that
        // saving keeps it; Start names it in the error box.
        choice.addItem(name, name);
        index = choice.count() - 1;
    }
    // On a bound choice this fires the handler from Bind when the index changes; only a call made
    // within Show is kept from writing to the session.
    choice.setCurrentIndex(index);
}
