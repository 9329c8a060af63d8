#pragma once

#include <QIconEngine>
#include <QImage>

#include <functional>

class QPainter;

// An icon drawn by code at whatever size and device pixel ratio is asked, so it stays sharp at
// every tray size and on high-DPI screens.
class PaintedIconEngine : public QIconEngine {
public:
    // Draws the picture into the square of `side` device pixels at the painter's origin.
    using PaintFunction = std::function<void(QPainter &painter, int side)>;

    // The picture at `size` device pixels drawn ahead of time, or a null image
    // where it must be drawn now.
    using ReadyFunction = std::function<QImage(QSize size)>;

    explicit PaintedIconEngine(PaintFunction paintFunction, ReadyFunction ready = {});

    // The usual way in: a QIcon that owns a new engine drawing with `paintFunction`.
    static QIcon icon(PaintFunction paintFunction, ReadyFunction ready = {});

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode,
               QIcon::State state) override;
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override;
    // Any size can be drawn; these are the ones worth offering to whoever
    // asks for a list (window icons, trays that take pictures over D-Bus).
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override;
    QIconEngine *clone() const override;
    QString key() const override;
    bool isNull() override;

private:
    QImage picture(const QSize &size);

    PaintFunction m_paint;
    ReadyFunction m_ready;
};
