#pragma once

#include <QObject>
#include <QRegion>

class QWindow;

// Gives a window an X Shape region in its own device pixels, and gives it
// again to every native window the toolkit creates for it later. An empty
// region is an empty shape: nothing of the window shows or takes the mouse.
// (The toolkit's own mask is in logical pixels, and it takes an empty one as
// no mask at all.)
class ShapeKeeper final : public QObject {
    Q_OBJECT
public:
    explicit ShapeKeeper(QWindow &window);

    void setShape(const QRegion &devicePixels);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void apply();

    QWindow &window_;
    QRegion shape_;
    bool sent_ = false;
};
