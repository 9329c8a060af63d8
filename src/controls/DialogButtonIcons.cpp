#include "controls/DialogButtonIcons.h"

#include <QApplication>
#include <QPointer>
#include <QStyle>

#include <optional>

namespace {

// Lives as long as the application, so the pictures go before the toolkit.
// Each is fetched at its first use: the about box needs no Cancel picture.
class Icons : public QObject {
public:
    using QObject::QObject;

    QIcon fetched(QStyle::StandardPixmap which)
    {
        std::optional<QIcon> &icon = which == QStyle::SP_DialogOkButton ? m_ok : m_cancel;
        if (!icon)
            icon = QApplication::style()->standardIcon(which);
        return *icon;
    }

private:
    std::optional<QIcon> m_ok;
    std::optional<QIcon> m_cancel;
};

Icons &icons()
{
    static QPointer<Icons> held;
    if (!held)
        held = new Icons(QCoreApplication::instance());
    return *held;
}

} // namespace

QIcon DialogButtonIcons::ok()
{
    return icons().fetched(QStyle::SP_DialogOkButton);
}

QIcon DialogButtonIcons::cancel()
{
    return icons().fetched(QStyle::SP_DialogCancelButton);
}
