#pragma once

#include <QLabel>

/// A caption that behaves like a link: a pointing hand, underlined once the
/// mouse moves over it, Clicked on a left click. The underline stays until
/// its page clears it, so that a move onto a neighbouring control does not
/// flicker it away.
class TLinkLabel : public QLabel {
    Q_OBJECT

public:
    explicit TLinkLabel(QWidget* parent = nullptr);

    void SetUnderline(bool underline);

signals:
    void Clicked();

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};
