/*
 * Shows an error in a modal box, or hands it to HeldErrorBoxes while boxes are held.
 */
#include "forms/ErrorBox.h"

#include "forms/HeldErrorBoxes.h"

#include <QGuiApplication>
#include <QMessageBox>

QString withFullStop(const QString &message)
{
    // "Disk full" gains a stop; "Disk full!" does not, as the exclamation mark sorts before it.
    if (!message.isEmpty() && message.back() > QLatin1Char('.'))
        return message + QLatin1Char('.');
    return message;
}

void showGeneralError(const QString &message)
{
    if (HeldErrorBoxes::keep(message))
        return;
    QMessageBox box(QMessageBox::Critical, QGuiApplication::applicationDisplayName(),
                    withFullStop(message), QMessageBox::Ok);
    box.setObjectName(QStringLiteral("GeneralErrorBox"));
    box.exec();
}

void showGeneralError(const std::exception &error)
{
    showGeneralError(QString::fromUtf8(error.what()));
}
