#pragma once

#include "files/Exporters.h"

#include <QDialog>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QAction;

namespace Ui {
class TFrm_Preview;
}
namespace nfo {
class TNfoDocument;
struct TRowChange;
}

/// Shows a copy of the composed document like a text console. The copy is
/// taken when the window is created and can be edited; nothing flows back.
/// Its context menu saves the copy in any output format (a console picture
/// unless the name's extension says otherwise) or copies it as Unicode text,
/// converted as plakarto-cli does. Ctrl+F finds text typed as Unicode (F3
/// the next match). When it follows the form, its owner keeps it showing the
/// sheet as the form stands and it cannot be edited.
class TFrm_Preview : public QDialog {
    Q_OBJECT

public:
    explicit TFrm_Preview(const nfo::TNfoDocument& document, QWidget* parent = nullptr);
    /// Shares the document's bytes instead of copying them; the view never
    /// changes them, so the copy it shows is still its own.
    explicit TFrm_Preview(std::shared_ptr<const nfo::TNfoDocument> document, QWidget* parent = nullptr);
    ~TFrm_Preview() override;

    /// Sets the "Follow the form" box and the read-only state that goes with
    /// it; FollowToggled is for the user's clicks only.
    void SetFollowing(bool following);
    bool IsFollowing() const;
    /// Shows `sheet` instead, the view staying where it was.
    void ShowSheet(std::shared_ptr<const std::string> sheet);
    /// Applies the changes of rows in turn.
    void ApplyChanges(const std::vector<nfo::TRowChange>& changes);
    /// Marks rows [first, first + count), such as those of the field being
    /// edited, and scrolls them into view.
    void MarkRows(std::size_t first, std::size_t count);
    /// Places the window beside `owner`, on the side with room for it.
    void PlaceBeside(const QWidget& owner);
    /// Finds the text of the find box after the last match.
    void FindNext();
    /// What "Save as..." tells the formats that tell what a sheet is about;
    /// without it, nothing.
    void SetSheetFacts(std::function<nfo::TSheetFacts()> facts) { FSheetFacts = std::move(facts); }

signals:
    void FollowToggled(bool following);

protected:
    void showEvent(QShowEvent* event) override;

private:
    explicit TFrm_Preview(QWidget* parent);
    void FormCreate(std::shared_ptr<const std::string> sheet);
    void SaveAsExecute();
    void CopyUnicodeExecute();

    std::unique_ptr<Ui::TFrm_Preview> FUi;
    QAction* FSaveAs = nullptr;
    QAction* FCopyUnicode = nullptr;
    QAction* FFind = nullptr;
    QAction* FFindNext = nullptr;
    std::function<nfo::TSheetFacts()> FSheetFacts;
};
