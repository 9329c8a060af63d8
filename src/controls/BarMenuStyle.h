#pragma once

#include <QProxyStyle>

// The look of a side-bar popup menu's separators, over the application's own
// menu style: a separator with a title shows it centred between two etched
// lines that run to the item's edges; one without shows a plain etched line.
class BarMenuStyle : public QProxyStyle {
    Q_OBJECT
public:
    BarMenuStyle();

    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &size,
                           const QWidget *widget) const override;

private:
    static void drawEtchedLine(QPainter *painter, const QPalette &palette, int left, int right,
                               int y);
};
