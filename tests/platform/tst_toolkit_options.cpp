// The command line the toolkit gets: whatever its environment or the user's
// arguments choose, it runs on the backend's platform, and every other
// argument reaches it unchanged and in order.
#include "platform/ToolkitOptions.h"

#include <QtTest>

#include <optional>

// Runs commandLineOnPlatform over a table of environment values and argument lists, and
// isToolkitOption over single arguments. For a row of the first table the test sets or clears
// QT_QPA_PLATFORM, builds an argument array as main would get it, and compares what comes back
// with the expected list. The variable belongs to the whole process, so cleanup clears it after
// each row.
Q_DECLARE_METATYPE(std::optional<QByteArray>)

namespace {

// A writable array, since a string literal does not convert to char *. Its static storage outlives
// every command line built here.
char ours[] = "xcb";

// The arguments as a list, without the program's name.
QList<QByteArray> argumentsOf(const ToolkitCommandLine &commandLine)
{
    QList<QByteArray> arguments;
    // Bounded by argc, so the null pointer that ends argv is never read.
    for (int i = 1; i < commandLine.argc; ++i)
        arguments << QByteArray(commandLine.argv[size_t(i)]);
    return arguments;
}

} // namespace

class ToolkitOptionsTest : public QObject {
    Q_OBJECT
private slots:
    void cleanup();
    void theBackendsPlatformWins_data();
    void theBackendsPlatformWins();
    void optionsTakeOneDashOrTwo_data();
    void optionsTakeOneDashOrTwo();
};

void ToolkitOptionsTest::cleanup()
{
    qunsetenv("QT_QPA_PLATFORM");
}

void ToolkitOptionsTest::theBackendsPlatformWins_data()
{
    using Arguments = QList<QByteArray>;
    // Optional, because an unset variable and one set to empty text are different cases.
    QTest::addColumn<std::optional<QByteArray>>("environment");
    QTest::addColumn<Arguments>("arguments");
    QTest::addColumn<Arguments>("expected");
    const Arguments added = {"-platform", "xcb"};
    const std::optional<QByteArray> unset;
    QTest::addRow("nothing chosen") << unset << Arguments{} << added;
    // Only the exact name counts as ours: "xcbx" merely begins with it, and "wayland;xcb" names
    // another platform first.
    for (const char *other : {"offscreen", "minimal", "wayland", "wayland;xcb", "nosuch", "xcbx", ""})
        QTest::addRow("QT_QPA_PLATFORM \"%s\"", other) << std::optional<QByteArray>(other) << Arguments{} << added;
    QTest::addRow("QT_QPA_PLATFORM xcb") << std::optional<QByteArray>("xcb") << Arguments{} << Arguments{};
    // What follows the colon is options for the same platform. An added "-platform xcb" would
    // override the variable and lose nograb.
    QTest::addRow("QT_QPA_PLATFORM xcb with its options")
        << std::optional<QByteArray>("xcb:nograb") << Arguments{} << Arguments{};
    QTest::addRow("-platform offscreen") << unset << Arguments{"-platform", "offscreen"} << added;
    QTest::addRow("--platform minimal") << unset << Arguments{"--platform", "minimal"} << added;
    QTest::addRow("-platform nosuch") << unset << Arguments{"-platform", "nosuch"} << added;
    // An option left without its value is dropped, not paired with the one added after it.
    QTest::addRow("-platform with no value") << unset << Arguments{"-platform"} << added;
    QTest::addRow("-platform xcb, kept") << unset << Arguments{"-platform", "xcb"} << Arguments{"-platform", "xcb"};
    QTest::addRow("--platform xcb with its options, kept")
        << unset << Arguments{"--platform", "xcb:nograb"} << Arguments{"--platform", "xcb:nograb"};
    // The toolkit takes the last choice.
    QTest::addRow("-platform xcb, then minimal")
        << unset << Arguments{"-platform", "xcb", "-platform", "minimal"}
        << Arguments{"-platform", "xcb", "-platform", "xcb"};
    QTest::addRow("-platform minimal, then xcb")
        << unset << Arguments{"-platform", "minimal", "-platform", "xcb"} << Arguments{"-platform", "xcb"};
    QTest::addRow("-platform offscreen over QT_QPA_PLATFORM xcb")
        << std::optional<QByteArray>("xcb") << Arguments{"-platform", "offscreen"} << added;
    QTest::addRow("-platform xcb over QT_QPA_PLATFORM wayland")
        << std::optional<QByteArray>("wayland") << Arguments{"-platform", "xcb"} << Arguments{"-platform", "xcb"};
    // The pair is cut from the middle and ours goes to the end. --platformtheme and -platformx
    // only begin like the option, so they stay with their values.
    QTest::addRow("other arguments kept in order")
        << std::optional<QByteArray>("wayland")
        << Arguments{"-display", ":1", "-platform", "minimal", "--platformtheme", "gtk3", "-platformx", "file"}
        << Arguments{"-display", ":1", "--platformtheme", "gtk3", "-platformx", "file", "-platform", "xcb"};
}

void ToolkitOptionsTest::theBackendsPlatformWins()
{
    QFETCH(std::optional<QByteArray>, environment);
    QFETCH(QList<QByteArray>, arguments);
    QFETCH(QList<QByteArray>, expected);
    if (environment)
        qputenv("QT_QPA_PLATFORM", *environment);
    else
        qunsetenv("QT_QPA_PLATFORM");
    // Owns the bytes argv points into, so it must be complete before the pointers are taken and
    // must outlive the checks.
    QList<QByteArray> given = {"kelvo-led"};
    given += arguments;
    std::vector<char *> argv;
    for (QByteArray &argument : given)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    // The count leaves out the closing null: for "-platform offscreen" it is 3, while argv holds 4
    // pointers.
    const ToolkitCommandLine commandLine = commandLineOnPlatform(int(given.size()), argv.data(), ours);
    QCOMPARE(argumentsOf(commandLine), expected);
    QCOMPARE(commandLine.argv.front(), argv.front());
    // Counted and ended as main's own.
    QCOMPARE(commandLine.argv.size(), size_t(commandLine.argc) + 1);
    QCOMPARE(commandLine.argv.back(), nullptr);
}

void ToolkitOptionsTest::optionsTakeOneDashOrTwo_data()
{
    QTest::addColumn<QByteArray>("argument");
    QTest::addColumn<bool>("isPlatform");
    QTest::addRow("one dash") << QByteArray("-platform") << true;
    QTest::addRow("two dashes") << QByteArray("--platform") << true;
    QTest::addRow("three dashes") << QByteArray("---platform") << false;
    QTest::addRow("no dash") << QByteArray("platform") << false;
    // The whole name must match, neither a longer one nor a beginning of it.
    QTest::addRow("longer") << QByteArray("-platformtheme") << false;
    QTest::addRow("shorter") << QByteArray("-platfor") << false;
    QTest::addRow("another option") << QByteArray("-display") << false;
}

void ToolkitOptionsTest::optionsTakeOneDashOrTwo()
{
    QFETCH(QByteArray, argument);
    QFETCH(bool, isPlatform);
    QCOMPARE(isToolkitOption(argument.constData(), "-platform"), isPlatform);
}

// No application object is made, so Qt itself does not act on the platform variable here.
QTEST_APPLESS_MAIN(ToolkitOptionsTest)
#include "tst_toolkit_options.moc"
