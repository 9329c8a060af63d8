#pragma once

#include <QLabel>

// A picture on a window. Its hint is stored and not shown.
class Picture : public QLabel {
    Q_OBJECT
public:
    explicit Picture(const QString &name, QWidget *parent = nullptr);
};
