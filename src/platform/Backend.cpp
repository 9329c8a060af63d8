/*
 * Derives the program's folder from its file path; empty stays empty.
 */
#include "platform/Backend.h"

#include <QFileInfo>

QString Backend::programFolder() const
{
    const QString file = programFilePath();
    return file.isEmpty() ? QString() : QFileInfo(file).absolutePath();
}
