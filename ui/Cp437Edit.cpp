#include "ui/Cp437Edit.h"

#include "ui/Look.h"

#include "core/Cp437.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QScopedValueRollback>
#include <QTextBlock>
#include <QTextDocument>
#include <QValidator>

#include <array>
#include <vector>

namespace nfo::ui {
namespace {

constexpr char16_t ParagraphSeparator = 0x2029;

// Glyphs of the 256 bytes, and the byte of every character of the basic
// plane (-1: none). Built once; editors convert whole documents through them.
struct TGlyphTables {
    std::array<QChar, 256> Glyph;
    std::vector<short> Byte;
    // Byte, with '?' for a character that has none (never one in an editor).
    std::vector<char> Stored;

    TGlyphTables()
        : Byte(0x10000, -1)
        , Stored(0x10000, '?')
    {
        for (int b = 0; b < 256; ++b)
            Glyph[b] = QChar(static_cast<char16_t>(Cp437ToUnicode(static_cast<unsigned char>(b))));
        for (char32_t ch = 0; ch < 0x10000; ++ch)
            if (auto b = UnicodeToCp437(ch))
                Byte[ch] = *b;
        // A pasted tab is the byte whose glyph is a circle.
        if (Byte[u'\t'] < 0)
            Byte[u'\t'] = 0x09;
        for (std::size_t ch = 0; ch < 0x10000; ++ch)
            if (Byte[ch] >= 0)
                Stored[ch] = static_cast<char>(Byte[ch]);
    }
};

const TGlyphTables& Tables()
{
    static const TGlyphTables tables;
    return tables;
}

bool IsLineBreak(char16_t ch)
{
    return ch == u'\r' || ch == u'\n' || ch == ParagraphSeparator;
}

} // namespace

QString BytesToGlyphs(std::string_view bytes)
{
    const TGlyphTables& t = Tables();
    QString out(static_cast<qsizetype>(bytes.size()), Qt::Uninitialized);
    QChar* data = out.data();
    for (char c : bytes)
        *data++ = t.Glyph[static_cast<unsigned char>(c)];
    return out;
}

std::optional<std::string> GlyphsToBytes(QStringView glyphs)
{
    const TGlyphTables& t = Tables();
    std::string out(static_cast<std::size_t>(glyphs.size()), '\0');
    for (qsizetype i = 0; i < glyphs.size(); ++i) {
        const short b = t.Byte[glyphs[i].unicode()];
        if (b < 0)
            return std::nullopt;
        out[static_cast<std::size_t>(i)] = static_cast<char>(b);
    }
    return out;
}

QString TextToGlyphs(std::string_view text)
{
    const TGlyphTables& t = Tables();
    QString out;
    out.reserve(static_cast<qsizetype>(text.size()));
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            out += u'\n';
            ++i;
        } else {
            out += t.Glyph[static_cast<unsigned char>(text[i])];
        }
    }
    return out;
}

QString TTypedText::Glyphs() const
{
    QString glyphs;
    for (std::size_t i = 0; i < Lines.size(); ++i) {
        if (i > 0)
            glyphs += u'\n';
        glyphs += BytesToGlyphs(Lines[i]);
    }
    return glyphs;
}

bool TTypedText::LeftOut() const
{
    return std::ranges::any_of(Changes, [](const TTextChange& change) { return change.Bytes.empty(); });
}

QString TTypedText::Notice() const
{
    return QStringLiteral("Not in code page 437: %1.").arg(QString::fromStdString(DescribeChanges(Changes)));
}

TTypedText EnterTyped(QStringView typed, std::size_t column)
{
    // Line by line: a byte of the text may be 0x0A (the glyph ◙), never a break.
    TTypedText out;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= typed.size(); ++i) {
        if (i < typed.size() && !IsLineBreak(typed[i].unicode()))
            continue;
        const std::size_t line = out.Lines.size();
        TEnteredText entered = EnterText(typed.mid(start, i - start).toUtf8().toStdString(), line == 0 ? column : 0);
        out.Lines.push_back(std::move(entered.Bytes));
        for (TTextChange& change : entered.Changes) {
            change.Line = line + 1;
            out.Changes.push_back(std::move(change));
        }
        // CR LF is one break.
        if (i + 1 < typed.size() && typed[i] == u'\r' && typed[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    return out;
}

TTypedText EnterAndTell(QWidget* editor, QStringView typed, std::size_t column)
{
    TTypedText entered = EnterTyped(typed, column);
    if (!entered.Changes.empty())
        ShowEntryNotice(editor, entered.Notice(), entered.LeftOut());
    return entered;
}

} // namespace nfo::ui

// Lets through what has bytes and fits the byte limit; a shorter text always
// passes, so a longer value set by the program can still be edited down.
class TCp437Validator : public QValidator {
public:
    explicit TCp437Validator(TCp437LineEdit* edit)
        : QValidator(edit)
        , FEdit(edit)
    {
    }

    State validate(QString& input, int& pos) const override
    {
        // What the program sets is valid as it is, over the limit or not.
        if (FEdit->FSetting || input == FEdit->FAccepted)
            return Acceptable;
        if (std::ranges::any_of(input, [](QChar ch) { return nfo::ui::IsLineBreak(ch.unicode()); })) {
            Refuse();
            return Invalid;
        }
        const nfo::ui::TTypedText typed = nfo::ui::EnterAndTell(FEdit, input);
        const QString glyphs = typed.Glyphs();
        if (typed.LeftOut())
            emit FEdit->InputRefused();
        if (glyphs == FEdit->FAccepted)
            return Invalid;
        const int limit = FEdit->FByteLimit;
        if (limit > 0 && glyphs.size() > limit && glyphs.size() > FEdit->FAccepted.size())
            return Invalid;
        pos = static_cast<int>(std::clamp<qsizetype>(pos + glyphs.size() - input.size(), 0, glyphs.size()));
        input = glyphs;
        return Acceptable;
    }

private:
    void Refuse() const
    {
        nfo::ui::ShowRefusal(FEdit);
        emit FEdit->InputRefused();
    }

    TCp437LineEdit* FEdit;
};

TCp437LineEdit::TCp437LineEdit(QWidget* parent)
    : QLineEdit(parent)
{
    setFont(nfo::ui::EditorFont());
    setValidator(new TCp437Validator(this));
    connect(this, &QLineEdit::textChanged, this, [this](const QString& text) { FAccepted = text; });
}

std::string TCp437LineEdit::Bytes() const
{
    // Only glyphs of bytes ever get in, so the conversion always succeeds.
    return nfo::ui::GlyphsToBytes(text()).value_or(std::string());
}

void TCp437LineEdit::SetBytes(std::string_view bytes)
{
    FSetting = true;
    setText(nfo::ui::BytesToGlyphs(bytes));
    FSetting = false;
}

TCp437TextEdit::TCp437TextEdit(QWidget* parent)
    : QPlainTextEdit(parent)
{
    setFont(nfo::ui::EditorFont());
    // Keyboard users leave the editor with Tab; a tab byte can still be pasted.
    setTabChangesFocus(true);
    // One pixel between frame and text puts column n at a fixed offset for the
    // danger markers.
    document()->setDocumentMargin(1);
    // The document reports a change before it tells the editor's own
    // listeners (textChanged), so no one reads bytes that are out of date.
    connect(document(), &QTextDocument::contentsChange, this, [this](int position, int, int added) {
        if (!FSetting)
            FBytesCurrent = false;
        // The lines from the change's start to its end replace as many, less
        // the lines the document gained; found in the document's block tree
        // without reading its text.
        const QTextDocument* doc = document();
        const int first = doc->findBlock(position).blockNumber();
        const QTextBlock end = doc->findBlock(position + added);
        const int last = end.isValid() ? end.blockNumber() : doc->blockCount() - 1;
        const int addedLines = std::max(1, last - std::max(first, 0) + 1);
        const int removedLines =
            std::clamp(addedLines - (doc->blockCount() - FLineCount), 0, FLineCount - std::max(first, 0));
        FLineCount = doc->blockCount();
        emit LinesChanged(std::max(first, 0), removedLines, addedLines);
    });
}

std::string TCp437TextEdit::LineBytes(int line) const
{
    return nfo::ui::GlyphsToBytes(document()->findBlockByNumber(line).text()).value_or(std::string());
}

bool TCp437TextEdit::Holds(std::string_view text) const
{
    if (!FBytesCurrent)
        ConvertDocument();
    return FBytes == text;
}

std::string TCp437TextEdit::Bytes() const
{
    if (!FBytesCurrent)
        ConvertDocument();
    return FBytes;
}

void TCp437TextEdit::ConvertDocument() const
{
    // One pass over the document's characters: a block break (U+2029) becomes
    // CR LF, every other character its byte. The raw text is the cheapest way
    // to them; plain text would turn the glyph of byte 0xFF into a space.
    const QString text = document()->toRawText();
    const auto breaks = static_cast<std::size_t>(document()->blockCount() - 1);
    const std::size_t size = static_cast<std::size_t>(text.size()) + breaks;
    // The buffer of an earlier conversion is reused when it is large enough:
    // its memory is already in place.
    if (FBytes.capacity() < size || FBytes.capacity() > 2 * size + 4096) {
        FBytes = std::string();
        FBytes.reserve(size);
    }
    FBytes.resize(size);
    char* next = FBytes.data();
    const std::vector<char>& stored = nfo::ui::Tables().Stored;
    // The document counts its own breaks, so the size is exact; a break beyond
    // the count (there is none) would be stored as one byte and so still fit.
    std::size_t seen = 0;
    for (const QChar ch : text) {
        if (ch.unicode() == nfo::ui::ParagraphSeparator && seen < breaks) {
            ++seen;
            *next++ = '\r';
            *next++ = '\n';
        } else {
            *next++ = stored[ch.unicode()];
        }
    }
    FBytes.resize(static_cast<std::size_t>(next - FBytes.data()));
    FBytesCurrent = true;
}

void TCp437TextEdit::SetBytes(std::string_view text)
{
    // The document is to show exactly these bytes (the glyph table is one to
    // one and CR LF is the only break), so they are the bytes from now on,
    // already for whoever reads them on the change signals of the setting.
    const QString glyphs = nfo::ui::TextToGlyphs(text);
    // Setting a text clears the document's change mark; it is a change all
    // the same unless the bytes are those already there.
    const bool modified = document()->isModified() || !FBytesCurrent || FBytes != text;
    FBytes = std::string(text);
    FBytesCurrent = true;
    const QScopedValueRollback<bool> setting(FSetting, true);
    try {
        setPlainText(glyphs);
    } catch (...) {
        FBytesCurrent = false;
        throw;
    }
    document()->setModified(modified);
}

std::size_t TCp437TextEdit::InsertColumn() const
{
    QTextCursor at = textCursor();
    at.setPosition(at.selectionStart());
    return static_cast<std::size_t>(at.positionInBlock());
}

void TCp437TextEdit::keyPressEvent(QKeyEvent* event)
{
    const QString typed = event->text();
    // Surrogate pairs count as typed text too: they must be entered, not inserted.
    const bool printable = !typed.isEmpty() && typed.at(0).category() != QChar::Other_Control;
    if (printable && !isReadOnly()) {
        const nfo::ui::TTypedText entered = nfo::ui::EnterAndTell(this, typed, InsertColumn());
        const QString glyphs = entered.Glyphs();
        if (glyphs != typed) {
            if (entered.LeftOut())
                emit InputRefused();
            if (!glyphs.isEmpty())
                textCursor().insertText(glyphs);
            event->accept();
            return;
        }
    }
    QPlainTextEdit::keyPressEvent(event);
}

void TCp437TextEdit::inputMethodEvent(QInputMethodEvent* event)
{
    const QString commit = event->commitString();
    if (!commit.isEmpty()) {
        const nfo::ui::TTypedText entered = nfo::ui::EnterAndTell(this, commit, InsertColumn());
        if (entered.LeftOut())
            emit InputRefused();
        const QString glyphs = entered.Glyphs();
        if (glyphs != commit)
            event->setCommitString(glyphs, event->replacementStart(), event->replacementLength());
    }
    QPlainTextEdit::inputMethodEvent(event);
}

void TCp437TextEdit::insertFromMimeData(const QMimeData* source)
{
    if (!source || !source->hasText() || isReadOnly())
        return;
    // What has a byte or a look-alike is taken; the rest is left out and told.
    const nfo::ui::TTypedText entered = nfo::ui::EnterAndTell(this, source->text(), InsertColumn());
    if (entered.LeftOut())
        emit InputRefused();
    const QString glyphs = entered.Glyphs();
    if (!glyphs.isEmpty())
        insertPlainText(glyphs);
}
