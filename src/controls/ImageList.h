#pragma once

#include <QIcon>
#include <QList>
#include <QObject>
#include <QSize>

// An ordered list of pictures that menus and tray icons take by index.
class ImageList : public QObject {
    Q_OBJECT
public:
    explicit ImageList(QObject *parent = nullptr);

    int count() const;
    // The picture at `index`, or an empty icon when there is none.
    QIcon icon(int index) const;
    void add(const QIcon &icon);
    // The size the pictures are designed for; being painted, they are sharp at any size.
    QSize imageSize() const;

private:
    QList<QIcon> m_icons;
};
