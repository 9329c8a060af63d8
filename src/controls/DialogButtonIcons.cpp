#include "controls/DialogButtonIcons.h"

#include <QApplication>
#include <QPointer>
#include <QStyle>

namespace {

// Lives as long as the application, so the pictures go before the toolkit.
class Icons : public QObject {
public:
    explicit Icons(QObject *parent)
        : QObject(parent), ok(QApplication::style()->standardIcon(QStyle::SP_DialogOkButton)),
          cancel(QApplication::style()->standardIcon(QStyle::SP_DialogCancelButton))
    {
    }

    const QIcon ok;
    const QIcon cancel;
};

const Icons &icons()
{
    static QPointer<Icons> held;
    if (!held)
        held = new Icons(QCoreApplication::instance());
    return *held;
}

} // namespace

QIcon DialogButtonIcons::ok()
{
    return icons().ok;
}

QIcon DialogButtonIcons::cancel()
{
    return icons().cancel;
}
