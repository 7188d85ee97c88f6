#pragma once

#include <QLineEdit>
#include <QPlainTextEdit>

#include "core/TextEntry.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nfo::ui {

/// Each byte as the character of its code page 437 glyph.
QString BytesToGlyphs(std::string_view bytes);

/// The bytes whose glyphs `glyphs` shows, or nothing when a character has no byte.
std::optional<std::string> GlyphsToBytes(QStringView glyphs);

/// A raw text of CR LF separated lines as editor text ('\n' between lines).
QString TextToGlyphs(std::string_view text);

/// Typed or pasted text as it enters a record: each line's bytes as
/// nfo::EnterText makes them (look-alikes for characters without a byte, tabs
/// as spaces, the first line's columns counted from `column`).
struct TTypedText {
    std::vector<std::string> Lines;
    std::vector<TTextChange> Changes;

    /// The lines as editor text, '\n' between them.
    QString Glyphs() const;
    /// True when a character was left out.
    bool LeftOut() const;
    /// What changed, for the user: "Not in code page 437: ’ (U+2019) as '".
    QString Notice() const;
};
TTypedText EnterTyped(QStringView typed, std::size_t column = 0);

/// Enters `typed` at `editor` as EnterTyped does and tells the user what it
/// changed; nothing when it needs no telling.
TTypedText EnterAndTell(QWidget* editor, QStringView typed, std::size_t column = 0);

} // namespace nfo::ui

/// One-line editor of code page 437 bytes: each byte shows as its glyph, typed
/// and pasted text enters as EnterTyped makes it, with a tip when that changed
/// it (and a beep when a character had to be left out). The typing limit counts bytes; values set by
/// the program are never cut to it.
class TCp437LineEdit : public QLineEdit {
    Q_OBJECT

public:
    explicit TCp437LineEdit(QWidget* parent = nullptr);

    std::string Bytes() const;
    void SetBytes(std::string_view bytes);

    /// 0 means no limit.
    void SetByteLimit(int bytes) { FByteLimit = bytes; }
    int ByteLimit() const { return FByteLimit; }

signals:
    /// A character of typed or pasted text was left out: it has no byte.
    void InputRefused();

private:
    friend class TCp437Validator;
    int FByteLimit = 0;
    bool FSetting = false;
    QString FAccepted;
};

/// Multi-line editor of code page 437 text, lines separated by CR LF in the
/// bytes. Same glyph and refusal rules as TCp437LineEdit.
class TCp437TextEdit : public QPlainTextEdit {
    Q_OBJECT

public:
    explicit TCp437TextEdit(QWidget* parent = nullptr);

    /// The raw text: lines separated by CR LF, a final line break kept.
    std::string Bytes() const;
    /// True when the editor holds exactly `text`, compared without a copy.
    bool Holds(std::string_view text) const;
    void SetBytes(std::string_view text);
    /// The bytes of line `line` (0 based) without its break.
    std::string LineBytes(int line) const;

signals:
    void InputRefused();
    /// Lines [first, first + removed) of the text as it was are now lines
    /// [first, first + added); every other line is as it was. Told for every
    /// change, by the user or by SetBytes.
    void LinesChanged(int first, int removed, int added);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    /// The column where typed or pasted text goes in, for its tabs.
    std::size_t InsertColumn() const;
    /// The bytes of the document's characters, converted in one pass.
    void ConvertDocument() const;

    // The bytes of the text as it stands, kept from SetBytes or the last
    // conversion until the document changes: reading a long text back out of
    // Qt's document costs a copy of all of it in fresh memory.
    mutable std::string FBytes;
    mutable bool FBytesCurrent = false;
    bool FSetting = false;
    int FLineCount = 1;
};
