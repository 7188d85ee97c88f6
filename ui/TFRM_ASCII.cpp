#include "ui/TFRM_ASCII.h"

#include "ui/Dialogs.h"
#include "ui/Look.h"
#include "ui_TFRM_ASCII.h"

#include "core/Cp437.h"

#include <QPushButton>

#include <array>
#include <utility>

namespace {

// The fill-character grid, row by row, with the button that offers each byte.
constexpr std::array<std::pair<const char*, unsigned char>, 15> FillGrid{{
    {"Button2", 0xB2}, {"Button3", 0xB0}, {"Button4", 0xB1}, {"Button5", 0x1D}, {"Button6", 0x03},
    {"Button7", 0x04}, {"Button8", 0x0B}, {"Button9", 0x1B}, {"Button10", 0x1A}, {"Button11", 0x18},
    {"Button12", 0x40}, {"Button13", 0x0C}, {"Button14", 0x02}, {"Button15", 0x01}, {"Button16", 0xB8},
}};

QString Glyph(unsigned char byte)
{
    const char32_t ch = nfo::Cp437ToUnicode(byte);
    return QString::fromUcs4(&ch, 1);
}

} // namespace

TFRM_ASCII::TFRM_ASCII(QWidget* parent)
    : QDialog(parent)
    , FUi(std::make_unique<Ui::TFRM_ASCII>())
{
    FUi->setupUi(this);
    // A small tool window with a close button only, kept above the main window.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint
        | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);
    setFixedSize(156, 116);
    setModal(true);

    for (const auto& [name, byte] : FillGrid) {
        auto* button = findChild<QPushButton*>(QLatin1String(name));
        button->setText(Glyph(byte));
        nfo::ui::ShowGlyphCaption(button);
        // No button is the default one: Enter must not pick a character unasked.
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, [this, b = byte] { ButtonClick(b); });
    }
    // Designer forms drop a caption that is only white space.
    FUi->Edit1->setText(QStringLiteral(" "));
    // The result field lies outside the client area; holding the focus there
    // means no glyph button looks preselected when the picker opens.
    FUi->Edit1->setFocus();
}

TFRM_ASCII::~TFRM_ASCII() = default;

std::string TFRM_ASCII::Result() const
{
    std::string bytes;
    for (const char32_t ch : FUi->Edit1->text().toUcs4()) {
        if (const auto byte = nfo::UnicodeToCp437(ch))
            bytes.push_back(static_cast<char>(*byte));
    }
    return bytes.empty() ? std::string(" ") : bytes;
}

void TFRM_ASCII::ButtonClick(unsigned char byte)
{
    FUi->Edit1->setText(Glyph(byte));
    FPicked = true;
    close();
}

void TFRM_ASCII::showEvent(QShowEvent* event)
{
    nfo::ui::CentreOnOwner(*this);
    QDialog::showEvent(event);
}
