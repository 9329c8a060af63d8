// A stand-in for the program around the settings store, for the tests that
// need a process of their own: one run as another user, or one killed.
//   settings_store_helper save FOLDER FONT   restore, set FontName, save, end
//   settings_store_helper loop FOLDER        save again and again until killed
// Prints "error: ..." for every error the store reports.
#include "platform/Backend.h"
#include "settings/FormStorage.h"
#include "settings/StoredValue.h"
#include "settings/XmlFileStorage.h"

#include <QCoreApplication>
#include <QTextStream>

namespace {

QTextStream &out()
{
    static QTextStream stream(stdout);
    return stream;
}

void report(const std::exception &error)
{
    out() << "error: " << QString::fromUtf8(error.what()) << Qt::endl;
}

[[noreturn]] void saveForever(FormStorage &store)
{
    for (int round = 0;; ++round) {
        // Texts of changing length, so that a cut file would show.
        store.setValue(QStringLiteral("FontName"),
                       QStringLiteral("Loop font ") + QString(round % 400, 'x'));
        store.saveSettings();
        if (round == 0)
            out() << "saving" << Qt::endl;
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() < 3) {
        QTextStream(stderr) << "usage: settings_store_helper save|loop FOLDER [FONT]" << Qt::endl;
        return 2;
    }
    XmlFileStorage storage(arguments.at(2), chooseBackend()->createFileAccess());
    FormStorage store(defaultStoredValues(), storage);
    store.setErrorHandler(report);
    store.formShown();
    out() << "restored: " << store.readString(QStringLiteral("FontName")) << Qt::endl;

    if (arguments.at(1) == QLatin1String("loop"))
        saveForever(store);

    store.setValue(QStringLiteral("FontName"), arguments.value(3));
    store.closeAccepted();
    try {
        out() << "kept: " << storage.readString(QStringLiteral("KelvoLDE\\FontName"), QString())
              << Qt::endl;
    } catch (const std::exception &error) {
        report(error);
    }
    store.formDestroyed();
    return 0;
}
