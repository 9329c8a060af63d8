#pragma once

#include <QIcon>
#include <QList>
#include <QObject>

// An ordered list of pictures that menus and tray icons take by index.
class ImageList : public QObject {
    Q_OBJECT
public:
    explicit ImageList(QObject *parent = nullptr);

    int count() const;
    // The picture at `index`, or an empty icon when there is none.
    QIcon icon(int index) const;
    void add(const QIcon &icon);

private:
    QList<QIcon> m_icons;
};
