#pragma once

#include <QColor>
#include <QGuiApplication>
#include <QPalette>
#include <QScreen>
#include <QWidget>

// A window of one plain colour over the whole screen, below the window under
// test; it counts the mouse presses that reach it.
class Backdrop : public QWidget {
public:
    explicit Backdrop(const QColor &color = Qt::darkGray)
    {
        setColor(color);
        setAutoFillBackground(true);
        setGeometry(QGuiApplication::primaryScreen()->geometry());
    }

    void setColor(const QColor &color)
    {
        QPalette plain = palette();
        plain.setColor(QPalette::Window, color);
        setPalette(plain);
    }

    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent *) override { ++presses; }
};
