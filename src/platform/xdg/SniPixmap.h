#pragma once

#include <QByteArray>
#include <QList>
#include <QMetaType>
#include <QString>

class QDBusArgument;
class QIcon;

// A StatusNotifierItem picture, (iiay): ARGB32, each pixel in network byte order.
struct SniPixmap {
    int width = 0;
    int height = 0;
    QByteArray pixels;

    // The icon at each size it is worth drawing at.
    static QList<SniPixmap> of(const QIcon &icon);
};

// A StatusNotifierItem tooltip, (sa(iiay)ss): icon name, pictures, title, text.
struct SniToolTip {
    QString iconName;
    QList<SniPixmap> pictures;
    QString title;
    QString text;
};

QDBusArgument &operator<<(QDBusArgument &argument, const SniPixmap &pixmap);
const QDBusArgument &operator>>(const QDBusArgument &argument, SniPixmap &pixmap);
QDBusArgument &operator<<(QDBusArgument &argument, const SniToolTip &toolTip);
const QDBusArgument &operator>>(const QDBusArgument &argument, SniToolTip &toolTip);

Q_DECLARE_METATYPE(SniPixmap)
Q_DECLARE_METATYPE(SniToolTip)
