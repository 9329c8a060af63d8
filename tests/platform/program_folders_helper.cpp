// Prints where the program would keep its settings and find its Language
// folder, run from wherever this file was copied:
//   program_folders_helper [FONT]   with FONT, also restores, sets FontName, saves
#include "platform/Backend.h"
#include "settings/FormStorage.h"
#include "settings/StoredValue.h"
#include "settings/XmlFileStorage.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const ProgramFolders folders = chooseBackend()->programFolders();
    out << "settings: " << folders.settings << Qt::endl << "data: " << folders.data << Qt::endl;
    if (app.arguments().size() < 2)
        return 0;

    XmlFileStorage storage(folders.settings, chooseBackend()->createFileAccess());
    FormStorage store(defaultStoredValues(), storage);
    store.setErrorHandler([&out](const std::exception &error) {
        out << "error: " << QString::fromUtf8(error.what()) << Qt::endl;
    });
    store.formShown();
    out << "restored: " << store.readString(QStringLiteral("FontName")) << Qt::endl;
    store.setValue(QStringLiteral("FontName"), app.arguments().at(1));
    store.closeAccepted();
    store.formDestroyed();
    return 0;
}
