#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

class QPainter;

// A text label that draws its caption a second time as a shadow, 1 pixel to
// the right and below, on an opaque background, and sizes itself to its text.
// Text is drawn in whole pixels of its colours, never blended with the
// background, so that a colour key leaves exactly the letters.
// An ampersand underlines the next character; a double one draws one.
class ShadowLabel : public QWidget {
    Q_OBJECT
public:
    explicit ShadowLabel(const QString &caption, QWidget *parent = nullptr);
    // With a font of its own from the start, so that it is measured in that
    // font only and loads no face for the one it would inherit.
    ShadowLabel(const QString &caption, const QFont &font, QWidget *parent = nullptr);

    QString caption() const { return m_caption; }
    void setCaption(const QString &caption);

    QColor fontColor() const { return m_fontColor; }
    void setFontColor(const QColor &color);

    QSize sizeHint() const override;

signals:
    // What the label shows or where it stands changed.
    void appearanceChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void captionChanged();
    void autoSize();
    void drawCaption(QPainter &painter, QPoint topLeft, const QColor &color) const;

    QString m_caption;
    QColor m_fontColor = Qt::black;
    QColor m_shadowColor = QColor(192, 192, 192);
};
