#pragma once

#include <QColor>
#include <QFont>
#include <QMenu>
#include <QString>

// A popup menu drawn with a coloured side bar on the left of its items: a
// vertical gradient with a caption turned to read from bottom to top. A
// separator whose "hint" property is not empty shows it as its title. It adds
// no access letters and removes no separators.
class BarPopupMenu : public QMenu {
    Q_OBJECT
public:
    static constexpr int sideBarWidth = 32;
    static constexpr int sideBarSpace = 1;
    // The caption's font height in pixels and its distance from the bar's bottom.
    static constexpr int captionPixelSize = 13;
    static constexpr int captionBottomMargin = 6;
    // Bold italic, at the pixel size above.
    static QFont captionFont();

    explicit BarPopupMenu(QWidget *parent = nullptr);

    void setSideBarVisible(bool visible);
    bool isSideBarVisible() const { return m_sideBarVisible; }
    QString sideBarCaption() const { return m_sideBarCaption; }
    void setSideBarCaption(const QString &caption);
    void setSideBarColors(const QColor &top, const QColor &bottom);
    // Where the side bar is drawn, in the menu's coordinates; empty without one.
    QRect sideBarRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void initStyleOption(QStyleOptionMenuItem *option, const QAction *action) const override;

private:
    void paintSideBar(QPainter &painter) const;

    bool m_sideBarVisible = true;
    QString m_sideBarCaption;
    QColor m_top;
    QColor m_bottom;
};
