#pragma once

#include <QImage>
#include <QRgb>

// `content` with every pixel of the key colour fully transparent and every
// other one as it was, premultiplied: what a compositor that blends by alpha
// should show of a colour-keyed window.
QImage seeThroughPicture(const QImage &content, QRgb key);
