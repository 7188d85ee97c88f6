#include "TStartPage.h"

#include "Pictures.h"
#include "TLinkLabel.h"
#include "ui_TStartPage.h"

#include <QMouseEvent>

#include <algorithm>
#include <utility>

TStartPage::TStartPage(QWidget* parent)
    : QWidget(parent)
    , FUi(std::make_unique<Ui::TStartPage>())
{
    FUi->setupUi(this);
    FMenuLabels = {FUi->Label29, FUi->Label30, FUi->Label31, FUi->Label32};

    nfo::ui::ShowPicture(FUi->Image5, QStringLiteral("start-page"));
    nfo::ui::ShowPicture(FUi->Image1, QStringLiteral("menu-new"));
    nfo::ui::ShowPicture(FUi->Image2, QStringLiteral("menu-open"));
    nfo::ui::ShowPicture(FUi->Image4, QStringLiteral("menu-about"));
    nfo::ui::ShowPicture(FUi->Image3, QStringLiteral("menu-exit"));

    // The icons and the picture get no mouse tracking, so a move over them is
    // dropped there and never reaches the group box or the page, which would
    // clear the underline.
    setMouseTracking(true);
    FUi->GroupBox9->setMouseTracking(true);
    FUi->GroupBox9->installEventFilter(this);
    const auto clicked = [this](TLinkLabel* label, void (TStartPage::*requested)(), bool plainAfter) {
        connect(label, &TLinkLabel::Clicked, this, [this, label, requested, plainAfter] {
            emit (this->*requested)();
            // Plain again only after the item ran, an open's load included.
            if (plainAfter)
                label->SetUnderline(false);
        });
    };
    clicked(FUi->Label29, &TStartPage::MakeNewRequested, true);
    clicked(FUi->Label30, &TStartPage::OpenRequested, true);
    clicked(FUi->Label31, &TStartPage::AboutRequested, true);
    clicked(FUi->Label32, &TStartPage::ExitRequested, false);
    FitLabels();
}

TStartPage::~TStartPage() = default;

bool TStartPage::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == FUi->GroupBox9 && event->type() == QEvent::MouseMove) {
        ClearUnderlines();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TStartPage::mouseMoveEvent(QMouseEvent* event)
{
    ClearUnderlines();
    event->accept();
}

void TStartPage::changeEvent(QEvent* event)
{
    // The page takes the window font only once it sits in the main window.
    // (setupUi sets the page font before the labels exist.)
    if (event->type() == QEvent::FontChange && FMenuLabels[0])
        FitLabels();
    QWidget::changeEvent(event);
}

void TStartPage::ClearUnderlines()
{
    for (TLinkLabel* label : FMenuLabels)
        label->SetUnderline(false);
}

void TStartPage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (FMenuLabels[0])
        PlaceHelp();
}

void TStartPage::FitLabels()
{
    // Keep the laid-out spots, but never clip a caption in a wider font.
    for (QLabel* label : findChildren<QLabel*>()) {
        if (label->pixmap().isNull()) {
            const QSize hint = label->sizeHint();
            label->resize(std::max(label->width(), hint.width()), std::max(label->height(), hint.height()));
        }
    }
    PlaceHelp();
}

void TStartPage::PlaceHelp()
{
    // The help lines sit close to the right edge; a wider font moves them left
    // together instead of cutting off the end of the longest one.
    constexpr int Margin = 8;
    const std::array<std::pair<QLabel*, int>, 4> help{{
        {FUi->Label33, 521}, {FUi->Label34, 529}, {FUi->Label35, 529}, {FUi->Label36, 529}}};
    int overflow = 0;
    for (const auto& [label, left] : help)
        overflow = std::max(overflow, left + label->width() - (width() - Margin));
    for (const auto& [label, left] : help)
        label->move(left - overflow, label->y());
}
