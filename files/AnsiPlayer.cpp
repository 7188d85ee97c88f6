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
// Input is fed in pieces of about this size so that a picture growing past
// MaxAnsiCells is stopped soon after.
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

class TPlayer {
public:
    explicit TPlayer(const TAnsiTerminal& terminal)
        : FTerminal(terminal), FTerm(vterm_new(ScreenRows, static_cast<int>(terminal.Columns)), &vterm_free)
    {
        vterm_set_utf8(FTerm.get(), 1);
        FScreen = vterm_obtain_screen(FTerm.get());
        static const VTermScreenCallbacks callbacks = [] {
            VTermScreenCallbacks only{};
            only.sb_pushline = &TPlayer::PushLine;
            return only;
        }();
        vterm_screen_set_callbacks(FScreen, &callbacks, this);
        // The default colours stay indexed, so that bold and blink brighten them too.
        VTermColor fg;
        VTermColor bg;
        vterm_color_indexed(&fg, LightGrey);
        vterm_color_indexed(&bg, Black);
        vterm_state_set_default_colors(vterm_obtain_state(FTerm.get()), &fg, &bg);
        vterm_screen_reset(FScreen, 1);
        // A line feed starts a new line, as art viewers take it. The blank
        // drawn over the first blank cell is a glyph for a repeat (REP) to
        // repeat: libvterm 0.1 repeats none forever.
        Write("\x1B[20h \r");
    }

    bool Play(std::string_view text)
    {
        bool concealed = false;
        for (std::size_t i = 0; i < text.size();) {
            if (text[i] != Escape) {
                Character(static_cast<unsigned char>(text[i]), concealed);
                ++i;
            } else if (const std::optional<TCsi> csi = CsiAt(text, i)) {
                if (std::count_if(csi->Parameters.begin(), csi->Parameters.end(), IsSeparator) < MaxSeparators)
                    Sequence(*csi, text.substr(i, csi->End - i), concealed);
                i = csi->End;
            } else if (i + 1 < text.size() && IsCursorEscape(text[i + 1])) {
                FPiece += text.substr(i, 2);
                i += 2;
            } else {
                i = EscapeEnd(text, i);
            }
            if (FPiece.size() >= PieceBytes && !Flush())
                return false;
        }
        return Flush();
    }

    TAnsiRows TakeRows()
    {
        for (VTermPos pos{0, 0}; pos.row < ScreenRows; ++pos.row) {
            std::vector<TAnsiCell>& row = FRows.emplace_back(FTerminal.Columns);
            for (pos.col = 0; pos.col < static_cast<int>(FTerminal.Columns); ++pos.col) {
                VTermScreenCell cell;
                vterm_screen_get_cell(FScreen, pos, &cell);
                row[pos.col] = Cell(cell);
            }
        }
        return std::move(FRows);
    }

private:
    void Write(std::string_view bytes) { vterm_input_write(FTerm.get(), bytes.data(), bytes.size()); }

    // Writes what is pending; false when the picture has grown too large.
    bool Flush()
    {
        Write(FPiece);
        FPiece.clear();
        return (FRows.size() + ScreenRows) * FTerminal.Columns <= MaxAnsiCells;
    }

    void Sequence(const TCsi& csi, std::string_view bytes, bool& concealed)
    {
        const bool plain = csi.Intermediates.empty();
        // The PC's ANSI driver saves and restores only the cursor's place
        // (libvterm would take ESC [ s for margins), and homes the cursor when
        // it clears the screen.
        if (plain && csi.Parameters.empty() && csi.Final == 's') {
            Flush();
            vterm_state_get_cursorpos(vterm_obtain_state(FTerm.get()), &FSaved);
            return;
        }
        if (plain && csi.Parameters.empty() && csi.Final == 'u') {
            FPiece += "\x1B[" + std::to_string(FSaved.row + 1) + ';' + std::to_string(FSaved.col + 1) + 'H';
            return;
        }
        FPiece += bytes;
        if (plain && csi.Final == 'J' && csi.Parameters == "2")
            FPiece += "\x1B[H";
        if (plain && csi.Final == 'm')
            concealed = ConcealedAfter(csi.Parameters, concealed);
    }

    void Character(unsigned char byte, bool concealed)
    {
        if (byte == '\r' || byte == '\n' || byte == '\t') {
            FPiece += static_cast<char>(byte);
            return;
        }
        AppendUtf8(FPiece, byte == 0 || concealed ? U' ' : Cp437ToUnicode(byte));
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

    static int PushLine(int columns, const VTermScreenCell* cells, void* user)
    {
        auto* player = static_cast<TPlayer*>(user);
        std::vector<TAnsiCell>& row = player->FRows.emplace_back(static_cast<std::size_t>(columns));
        for (int col = 0; col < columns; ++col)
            row[col] = player->Cell(cells[col]);
        return 1;
    }

    TAnsiTerminal FTerminal;
    std::unique_ptr<VTerm, decltype(&vterm_free)> FTerm;
    VTermScreen* FScreen = nullptr;
    std::string FPiece;
    VTermPos FSaved{0, 0};
    TAnsiRows FRows;
};

} // namespace

std::optional<TAnsiRows> PlayAnsi(std::string_view text, const TAnsiTerminal& terminal)
{
    TPlayer player(terminal);
    if (!player.Play(text))
        return std::nullopt;
    return player.TakeRows();
}

} // namespace nfo
