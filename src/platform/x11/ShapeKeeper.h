#pragma once

#include <QImage>
#include <QObject>
#include <QRegion>

class QWindow;

// Gives a window an X Shape region in its own device pixels, and gives it
// again to every native window the toolkit creates for it later. An empty
// region is an empty shape: nothing of the window shows or takes the mouse.
// (The toolkit's own mask is in logical pixels, and it takes an empty one as
// no mask at all.)
// Given a picture too, it also draws that into the window's own pixels, the
// ones the shape cuts away included, for a compositor that ignores the shape
// and blends by alpha; a window without an alpha channel keeps the shape alone.
class ShapeKeeper final : public QObject {
    Q_OBJECT
public:
    explicit ShapeKeeper(QWindow &window);

    // `pixels`: null, or premultiplied ARGB in the window's device pixels.
    void setShape(const QRegion &devicePixels, const QImage &pixels = QImage());

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void apply();
    void drawPixels();

    QWindow &window_;
    QRegion shape_;
    QImage pixels_;
    bool sent_ = false;
};
