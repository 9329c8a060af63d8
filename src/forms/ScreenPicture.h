#pragma once

#include <QPixmap>
#include <QWidget>

// The picture of a screen behind the options dialog's nine position
// buttons: a monitor whose desktop is the rectangle the buttons cover.
class ScreenPicture : public QWidget {
    Q_OBJECT
public:
    // `desktop` is the buttons' rectangle in the parent's coordinates; the
    // picture takes a frame of a few pixels around it.
    ScreenPicture(const QRect &desktop, QWidget *parent);

    // A button's picture: the strip at its place (1 to 9, as the strip
    // positions) within the button's square of `side` pixels, lit when pressed.
    static QPixmap placeGlyph(int place, bool pressed, int side, qreal devicePixelRatio);

protected:
    void paintEvent(QPaintEvent *event) override;
};
