#include "TStartPage.h"

#include "Pictures.h"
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

    // Hover underlining needs moves without a pressed button. The icons and the
    // picture get no tracking, so a move over them is dropped there and never
    // reaches the group box or the page, which would clear the underline.
    setMouseTracking(true);
    FUi->GroupBox9->setMouseTracking(true);
    FUi->GroupBox9->installEventFilter(this);
    for (QLabel* label : FMenuLabels) {
        label->setMouseTracking(true);
        label->installEventFilter(this);
    }
    FitLabels();
}

TStartPage::~TStartPage() = default;

bool TStartPage::eventFilter(QObject* watched, QEvent* event)
{
    const auto item = std::find(FMenuLabels.begin(), FMenuLabels.end(), watched);
    if (item != FMenuLabels.end()) {
        QLabel* label = *item;
        switch (event->type()) {
        case QEvent::MouseMove:
            SetUnderline(label, true);
            return true; // handled here: the group box must not see it and clear it
        case QEvent::MouseButtonRelease: {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::LeftButton && label->rect().contains(mouse->position().toPoint())) {
                MenuClick(label);
                return true;
            }
            break;
        }
        default:
            break;
        }
    } else if (watched == FUi->GroupBox9 && event->type() == QEvent::MouseMove) {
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

void TStartPage::SetUnderline(QLabel* label, bool underline)
{
    QFont font = label->font();
    if (font.underline() == underline)
        return;
    font.setUnderline(underline);
    label->setFont(font);
}

void TStartPage::ClearUnderlines()
{
    for (QLabel* label : FMenuLabels)
        SetUnderline(label, false);
}

void TStartPage::MenuClick(QLabel* label)
{
    if (label == FUi->Label29) {
        emit MakeNewRequested();
        SetUnderline(label, false);
    } else if (label == FUi->Label30) {
        // Plain again after the load, whatever its outcome.
        emit OpenRequested();
        SetUnderline(label, false);
    } else if (label == FUi->Label31) {
        emit AboutRequested();
        SetUnderline(label, false);
    } else if (label == FUi->Label32) {
        emit ExitRequested();
    }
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
