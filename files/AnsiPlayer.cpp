#include "files/AnsiPlayer.h"

#include "core/Cp437.h"

#include <vterm.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace nfo {

namespace {

// The height of the PC's text screen; cursor positions are relative to it.
constexpr int ScreenRows = 25;
// Input is fed in pieces of about this size, and every sequence that may move
// many cells on its own, so that a picture passing a limit is stopped soon
// after.
constexpr std::size_t PieceBytes = 4096;
constexpr char Escape = '\x1B';
// libvterm 0.1 writes past its 16 parameters of a control sequence, so one
// with more is left out; so is every escape but a complete ESC [ sequence and
// the cursor's own (save, restore, index, next line, reverse index), which
// would reach its parser unchecked. The PC's ANSI driver knows no others; a
// terminal would take them in without drawing anything either.
constexpr std::ptrdiff_t MaxSeparators = 16;

bool IsSeparator(char c)
{
    return c == ';' || c == ':';
}

bool IsCursorEscape(char c)
{
    return std::string_view("78DEM").find(c) != std::string_view::npos;
}

bool InRange(char c, char low, char high)
{
    return c >= low && c <= high;
}

// Where an escape that is left out ends, as a terminal takes it: a string
// (OSC, DCS, SOS, PM, APC) at BEL or ESC \, an ESC [ sequence broken by
// another byte before that byte, any other escape after its intermediates
// and final byte (a control byte in its place is not taken).
std::size_t EscapeEnd(std::string_view text, std::size_t esc)
{
    std::size_t j = esc + 1;
    if (j >= text.size())
        return j;
    if (std::string_view("]PX^_").find(text[j]) != std::string_view::npos) {
        for (++j; j < text.size(); ++j) {
            if (text[j] == '\x07')
                return j + 1;
            if (text[j] == Escape && j + 1 < text.size() && text[j + 1] == '\\')
                return j + 2;
        }
        return j;
    }
    if (text[j] == '[') {
        ++j;
        while (j < text.size() && InRange(text[j], 0x20, 0x3F))
            ++j;
        return j;
    }
    while (j < text.size() && InRange(text[j], 0x20, 0x2F))
        ++j;
    return j < text.size() && InRange(text[j], 0x30, 0x7E) ? j + 1 : j;
}

// The 16 colours of the PC's text mode in ANSI order (red is 1, blue 4).
constexpr TRgb TextModeColours[16] = {
    {0, 0, 0},      {170, 0, 0},    {0, 170, 0},    {170, 85, 0},   {0, 0, 170},    {170, 0, 170},
    {0, 170, 170},  {170, 170, 170}, {85, 85, 85},  {255, 85, 85},  {85, 255, 85},  {255, 255, 85},
    {85, 85, 255},  {255, 85, 255}, {85, 255, 255}, {255, 255, 255},
};
constexpr int Black = 0;
constexpr int LightGrey = 7;
constexpr int Bright = 8;

// Whether text is concealed (SGR 8) after an SGR sequence with these
// parameters, when it was `concealed` before.
bool ConcealedAfter(std::string_view parameters, bool concealed)
{
    if (parameters.find_first_not_of("0123456789;") != std::string_view::npos)
        return concealed;
    std::vector<int> values(1, 0);
    for (char c : parameters) {
        if (c == ';')
            values.push_back(0);
        else
            values.back() = std::min(values.back() * 10 + (c - '0'), 1000);
    }
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (values[i] == 0 || values[i] == 28)
            concealed = false;
        else if (values[i] == 8)
            concealed = true;
        else if (values[i] == 38 || values[i] == 48)
            // The colour's own numbers: 5 and an index, or 2 and red, green, blue.
            i += i + 1 < values.size() && values[i + 1] == 5 ? 2 : 4;
    }
    return concealed;
}

// A mode set or reset (SM, RM) that names `mode` among its parameters.
bool NamesMode(std::string_view parameters, std::string_view mode)
{
    for (std::size_t start = 0; start <= parameters.size();) {
        const std::size_t end = std::min(parameters.find(';', start), parameters.size());
        if (parameters.substr(start, end - start) == mode)
            return true;
        start = end + 1;
    }
    return false;
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The count of a repeat (REP): the number it starts with, 1 when it has none
// or 0.
std::size_t RepeatCount(std::string_view parameters)
{
    std::size_t n = 0;
    for (std::size_t i = 0; i < parameters.size() && IsDigit(parameters[i]); ++i)
        n = std::min<std::size_t>(n * 10 + static_cast<std::size_t>(parameters[i] - '0'), MaxAnsiCells + 1);
    return std::max<std::size_t>(n, 1);
}

class TPlayer {
public:
    TPlayer(const TAnsiTerminal& terminal, std::size_t budget)
        : FTerminal(terminal), FColumns(static_cast<int>(terminal.Columns)), FBudget(budget),
          FTerm(vterm_new(ScreenRows, FColumns), &vterm_free)
    {
        vterm_set_utf8(FTerm.get(), 1);
        FState = vterm_obtain_state(FTerm.get());
        FScreen = vterm_obtain_screen(FTerm.get());
        static const VTermScreenCallbacks callbacks = [] {
            VTermScreenCallbacks only{};
            only.damage = &TPlayer::Damage;
            only.moverect = &TPlayer::MoveRect;
            only.sb_pushline = &TPlayer::PushLine;
            return only;
        }();
        vterm_screen_set_callbacks(FScreen, &callbacks, this);
        // The default colours stay indexed, so that bold and blink brighten them too.
        VTermColor fg;
        VTermColor bg;
        vterm_color_indexed(&fg, LightGrey);
        vterm_color_indexed(&bg, Black);
        vterm_state_set_default_colors(FState, &fg, &bg);
        vterm_screen_reset(FScreen, 1);
        FPiece = NewLineMode;
    }

    // Plays `text`; the limit it stopped at, if any.
    std::optional<TAnsiLimit> Play(std::string_view text)
    {
        bool concealed = false;
        for (std::size_t i = 0; i < text.size();) {
            const char c = text[i];
            if (c == '\r') {
                FPiece += c;
                FColumn = 0;
                ++i;
            } else if (c == '\n' || c == '\t') {
                FPiece += c;
                FMoved = true;
                ++i;
            } else if (c != Escape) {
                const auto byte = static_cast<unsigned char>(c);
                Glyph(byte == 0 || concealed ? U' ' : Cp437ToUnicode(byte));
                ++i;
            } else if (const std::optional<TCsi> csi = CsiAt(text, i)) {
                if (std::count_if(csi->Parameters.begin(), csi->Parameters.end(), IsSeparator) < MaxSeparators &&
                    !Sequence(*csi, text.substr(i, csi->End - i), concealed))
                    return FExceeded;
                i = csi->End;
            } else if (i + 1 < text.size() && IsCursorEscape(text[i + 1])) {
                FPiece += text.substr(i, 2);
                FMoved = true;
                i += 2;
            } else {
                i = EscapeEnd(text, i);
            }
            if ((FMoved || FPiece.size() >= PieceBytes) && !Feed())
                return FExceeded;
        }
        Feed();
        return FExceeded;
    }

    std::size_t Work() const { return FWork; }

    TAnsiRows TakeRows()
    {
        for (VTermPos pos{0, 0}; pos.row < ScreenRows; ++pos.row) {
            std::vector<TAnsiCell>& row = FRows.emplace_back(FTerminal.Columns);
            for (pos.col = 0; pos.col < FColumns; ++pos.col) {
                VTermScreenCell cell;
                vterm_screen_get_cell(FScreen, pos, &cell);
                row[pos.col] = Cell(cell);
            }
        }
        return std::move(FRows);
    }

private:
    // A line feed starts a new line, as art viewers take it.
    static constexpr std::string_view NewLineMode = "\x1B[20h";

    // Writes what is pending to the terminal and learns where its cursor went;
    // false when a limit is passed.
    bool Feed()
    {
        vterm_input_write(FTerm.get(), FPiece.data(), FPiece.size());
        FPiece.clear();
        FMoved = false;
        VTermPos pos;
        vterm_state_get_cursorpos(FState, &pos);
        FColumn = pos.col;
        if ((FRows.size() + ScreenRows) * FTerminal.Columns > MaxAnsiCells)
            FExceeded = TAnsiLimit::Cells;
        else if (FWork > FBudget)
            FExceeded = TAnsiLimit::Work;
        return !FExceeded;
    }

    // A PC's screen moves the cursor to the next row as soon as a glyph fills
    // the last column (a terminal waits for the next glyph), so a line break
    // after a full row leaves an empty row, as the artist saw it.
    void Glyph(char32_t glyph)
    {
        AppendUtf8(FPiece, glyph);
        FLastGlyph = glyph;
        if (FColumn + 1 < FColumns) {
            ++FColumn;
        } else if (FWraps) {
            FPiece += "\r\n";
            FColumn = 0;
            FMoved = true;
        }
    }

    // Takes an ESC [ sequence; false when a limit is passed.
    bool Sequence(const TCsi& csi, std::string_view bytes, bool& concealed)
    {
        const bool plain = csi.Intermediates.empty();
        const std::string_view params = csi.Parameters;
        // A private marker (< = > ?) before the numbers.
        const bool marked = !params.empty() && InRange(params[0], 0x3C, 0x3F);
        if (plain && csi.Final == 'm') {
            FPiece += bytes;
            concealed = ConcealedAfter(params, concealed);
            return true;
        }
        // A repeat writes the last glyph again, wrapping as the glyph itself
        // would; cut into pieces so that a huge count stops at a limit. None
        // reaches libvterm 0.1, which repeats nothing forever before a glyph.
        if (plain && csi.Final == 'b') {
            for (std::size_t n = marked ? 0 : RepeatCount(params); n > 0; --n) {
                Glyph(FLastGlyph);
                if ((FMoved || FPiece.size() >= PieceBytes) && !Feed())
                    return false;
            }
            return true;
        }
        FMoved = true;
        // The PC's ANSI driver saves and restores only the cursor's place
        // (libvterm would take ESC [ s for margins), and homes the cursor when
        // it clears the screen.
        if (plain && params.empty() && csi.Final == 's') {
            if (!Feed())
                return false;
            vterm_state_get_cursorpos(FState, &FSaved);
            return true;
        }
        if (plain && params.empty() && csi.Final == 'u') {
            FPiece += "\x1B[" + std::to_string(FSaved.row + 1) + ';' + std::to_string(FSaved.col + 1) + 'H';
            return true;
        }
        const bool setsMode = plain && (csi.Final == 'h' || csi.Final == 'l');
        // Wrapping is switched as the PC's driver does (ESC [ = 7 h) or as a
        // terminal does (ESC [ ? 7 h).
        if (setsMode && marked && params[0] == '=') {
            if (params == "=7") {
                FWraps = csi.Final == 'h';
                FPiece += FWraps ? "\x1B[?7h" : "\x1B[?7l";
            }
            return true;
        }
        if (setsMode && params.starts_with('?') && NamesMode(params.substr(1), "7"))
            FWraps = csi.Final == 'h';
        FPiece += bytes;
        if (plain && csi.Final == 'J' && params == "2")
            FPiece += "\x1B[H";
        // A soft reset (DECSTR) wraps again and forgets the line feed's mode.
        if (csi.Intermediates == "!" && params.empty() && csi.Final == 'p') {
            FWraps = true;
            FPiece += NewLineMode;
        }
        return true;
    }

    // The 16 colours as the PC shows them, the 256-colour ones as libvterm does.
    TRgb Rgb(VTermColor colour) const
    {
        if (VTERM_COLOR_IS_INDEXED(&colour) && colour.indexed.idx < 16)
            return TextModeColours[colour.indexed.idx];
        vterm_screen_convert_color_to_rgb(FScreen, &colour);
        return {colour.rgb.red, colour.rgb.green, colour.rgb.blue};
    }

    TAnsiCell Cell(const VTermScreenCell& cell) const
    {
        TAnsiCell out;
        // A character without a glyph can only come from a terminal's own
        // character sets (ESC ( 0); it shows as a blank.
        const char32_t ch = cell.chars[0];
        if (ch == 0)
            out.Glyph = ' ';
        else if (ch >= 0x20 && ch < 0x7F)
            out.Glyph = static_cast<char>(ch);
        else
            out.Glyph = static_cast<char>(UnicodeToCp437(ch).value_or(' '));
        VTermColor fg = cell.fg;
        VTermColor bg = cell.bg;
        // Bold is bright, the default colour's too.
        if (cell.attrs.bold && VTERM_COLOR_IS_INDEXED(&fg) && fg.indexed.idx < Bright)
            fg.indexed.idx += Bright;
        if (FTerminal.IceColours && cell.attrs.blink && VTERM_COLOR_IS_INDEXED(&bg) && bg.indexed.idx < Bright)
            bg.indexed.idx += Bright;
        out.Fg = Rgb(fg);
        out.Bg = Rgb(bg);
        if (cell.attrs.reverse)
            std::swap(out.Fg, out.Bg);
        return out;
    }

    static std::size_t Area(VTermRect rect)
    {
        return static_cast<std::size_t>(rect.end_row - rect.start_row) *
               static_cast<std::size_t>(rect.end_col - rect.start_col);
    }

    // libvterm reports every cell it writes or erases here, one glyph at a time.
    static int Damage(VTermRect rect, void* user)
    {
        auto* player = static_cast<TPlayer*>(user);
        const std::size_t area = Area(rect);
        const std::size_t kept = std::min(area, player->FKeptCells);
        player->FKeptCells -= kept;
        player->FWork += area - kept;
        return 1;
    }

    // A scroll that sent rows off the top into the picture moves the rest up
    // and erases as many at the bottom: drawing rows, bounded by MaxAnsiCells.
    static int MoveRect(VTermRect dest, VTermRect, void* user)
    {
        auto* player = static_cast<TPlayer*>(user);
        if (player->FPushed > 0) {
            player->FKeptCells = player->FPushed * player->FTerminal.Columns;
            player->FPushed = 0;
        } else {
            player->FWork += Area(dest);
        }
        return 1;
    }

    static int PushLine(int columns, const VTermScreenCell* cells, void* user)
    {
        auto* player = static_cast<TPlayer*>(user);
        std::vector<TAnsiCell>& row = player->FRows.emplace_back(static_cast<std::size_t>(columns));
        for (int col = 0; col < columns; ++col)
            row[col] = player->Cell(cells[col]);
        ++player->FPushed;
        return 1;
    }

    TAnsiTerminal FTerminal;
    int FColumns;
    std::size_t FBudget;
    std::unique_ptr<VTerm, decltype(&vterm_free)> FTerm;
    VTermState* FState = nullptr;
    VTermScreen* FScreen = nullptr;
    std::string FPiece;
    // The cursor's column once FPiece is played; anything but a glyph, a
    // carriage return or colours moves it where only libvterm knows, so
    // FMoved has the piece played at once.
    int FColumn = 0;
    bool FMoved = false;
    bool FWraps = true;
    // What a repeat before any glyph repeats.
    char32_t FLastGlyph = U' ';
    VTermPos FSaved{0, 0};
    TAnsiRows FRows;
    std::size_t FWork = 0;
    std::size_t FPushed = 0;
    std::size_t FKeptCells = 0;
    std::optional<TAnsiLimit> FExceeded;
};

} // namespace

TAnsiPlay PlayAnsi(std::string_view text, const TAnsiTerminal& terminal)
{
    TPlayer player(terminal, AnsiWorkBudget(text.size()));
    TAnsiPlay play;
    play.Exceeded = player.Play(text);
    play.Work = player.Work();
    if (!play.Exceeded)
        play.Rows = player.TakeRows();
    return play;
}

} // namespace nfo
