#pragma once

#include <QAbstractButton>
#include <QPixmap>

// A flat toggle button: no frame until the mouse is over it, sunken while
// pressed, with a picture and a number tag free for the owner's use.
class FlatButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit FlatButton(QWidget *parent = nullptr);

    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

    // Drawn in the middle; `checkedGlyph` while the button is pressed.
    void setGlyphs(const QPixmap &glyph, const QPixmap &checkedGlyph);

    QSize sizeHint() const override { return {25, 25}; }

    // The sibling widget that stands for the button's group to a screen
    // reader; the arrow keys move the focus among the buttons of one group.
    QWidget *group() const { return m_group; }
    void setGroup(QWidget *group);
    static bool isGroup(const QWidget *widget);

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QPixmap m_glyph;
    QPixmap m_checkedGlyph;
    int m_tag = 0;
    QWidget *m_group = nullptr;
    bool m_hovered = false;
};
