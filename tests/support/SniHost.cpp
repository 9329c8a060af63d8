/*
 * Plays a tray panel's part on a bus through hand-built method calls. Each host opens a connection
 * of its own, found again by name whenever a request is sent. Requests go through call(), which
 * holds its caller in a local event loop until an answer or an error is there. Items travel as one
 * "service/path" string that read() and click() take apart to address their messages. Failures
 * show in the reply's type, which the public methods turn into false, an empty list or nullopt.
 */
#include "SniHost.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QEventLoop>
#include <QtEndian>

#include <tuple>
#include <utility>

namespace {

const QString watcherService = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString watcherPath = QStringLiteral("/StatusNotifierWatcher");
const QString itemInterface = QStringLiteral("org.kde.StatusNotifierItem");
const QString properties = QStringLiteral("org.freedesktop.DBus.Properties");
// Numbers the hosts of this process so that connection and bus names stay distinct. It is a plain
// int without a lock, so hosts must be made from one thread.
int connections = 0;

// "service/path" into its two halves.
std::pair<QString, QString> split(const QString &item)
{
    // Bus names hold no slash, so the first one is the border; it stays with the path: ":1.5/Item"
    // gives ":1.5" and "/Item".
    const qsizetype slash = item.indexOf(QLatin1Char('/'));
    return {item.left(slash), item.mid(slash)};
}

// a(iiay): pictures in ARGB32, each pixel in network byte order.
std::vector<QImage> pictures(const QDBusArgument &argument)
{
    std::vector<QImage> images;
    // The argument is a read cursor: the begin, read and end calls must follow the signature
    // exactly, and they leave it just behind the array.
    argument.beginArray();
    while (!argument.atEnd()) {
        int width = 0;
        int height = 0;
        QByteArray data;
        argument.beginStructure();
        argument >> width >> height >> data;
        argument.endStructure();
        // Guards the row reads below: a 22x22 picture must bring 1936 bytes. The product is taken
        // in qsizetype, so large sizes from the bus do not overflow an int. The structure is
        // closed by now, so skipping it leaves the cursor at the next picture.
        if (width <= 0 || height <= 0 || data.size() != qsizetype(width) * height * 4)
            continue;
        QImage image(width, height, QImage::Format_ARGB32);
        for (int y = 0; y < height; ++y) {
            auto *line = reinterpret_cast<quint32 *>(image.scanLine(y));
            // Turns the bytes ff 10 20 30 into the number 0xff102030, which is how Format_ARGB32
            // holds a pixel on any machine.
            qFromBigEndian<quint32>(data.constData() + qsizetype(y) * width * 4, width, line);
        }
        images.push_back(image);
    }
    argument.endArray();
    return images;
}

// (sa(iiay)ss): icon name, pictures, title, text.
std::pair<QString, QString> toolTipTexts(const QDBusArgument &argument)
{
    QString icon;
    QString title;
    QString text;
    argument.beginStructure();
    argument >> icon;
    // Called only to move the cursor past the pictures; title and text cannot be reached
    // otherwise.
    pictures(argument);
    argument >> title >> text;
    argument.endStructure();
    return {title, text};
}

} // namespace

// The counter goes up in the first initialiser and is read in the second, which relies on
// m_connectionName being declared before m_name.
SniHost::SniHost(const QString &busAddress)
    : m_connectionName(QStringLiteral("sni-host-%1").arg(++connections)),
      m_name(QStringLiteral("org.kde.StatusNotifierHost-%1-%2")
                 .arg(QCoreApplication::applicationPid())
                 .arg(connections))
{
    QDBusConnection bus = QDBusConnection::connectToBus(busAddress, m_connectionName);
    // An empty name records the failure; registerWithWatcher() then refuses without asking the
    // bus.
    if (!bus.registerService(m_name))
        m_name.clear();
}

SniHost::~SniHost()
{
    QDBusConnection::disconnectFromBus(m_connectionName);
}

QDBusMessage SniHost::call(const QDBusMessage &message)
{
    // The 10000 ms limit ends in an error reply, so a silent peer cannot hold the loop forever.
    QDBusPendingCallWatcher answer(QDBusConnection(m_connectionName).asyncCall(message, 10000));
    QEventLoop loop;
    QObject::connect(&answer, &QDBusPendingCallWatcher::finished, &loop, &QEventLoop::quit);
    // A call that failed at once needs no loop. Otherwise the loop delivers this thread's other
    // events too, so slots may run before call() returns.
    if (!answer.isFinished())
        loop.exec();
    return answer.reply();
}

bool SniHost::registerWithWatcher()
{
    if (m_name.isEmpty())
        return false;
    QDBusMessage message = QDBusMessage::createMethodCall(watcherService, watcherPath, watcherService,
                                                          QStringLiteral("RegisterStatusNotifierHost"));
    message << m_name;
    return call(message).type() == QDBusMessage::ReplyMessage;
}

QStringList SniHost::registeredItems()
{
    QDBusMessage message = QDBusMessage::createMethodCall(watcherService, watcherPath, properties,
                                                          QStringLiteral("Get"));
    message << watcherService << QStringLiteral("RegisteredStatusNotifierItems");
    const QDBusMessage reply = call(message);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {};
    // Get wraps its value in a D-Bus variant, hence the two steps before the list is reached.
    return reply.arguments().first().value<QDBusVariant>().variant().toStringList();
}

std::optional<SniItem> SniHost::read(const QString &item)
{
    const auto [service, path] = split(item);
    QDBusMessage message = QDBusMessage::createMethodCall(service, path, properties, QStringLiteral("GetAll"));
    message << itemInterface;
    const QDBusMessage reply = call(message);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return std::nullopt;
    QVariantMap values;
    // The map arrives still marshalled. Streaming it out converts the simple values, while
    // structures such as ToolTip and IconPixmap stay QDBusArguments for the helpers above.
    reply.arguments().first().value<QDBusArgument>() >> values;
    SniItem read;
    // A property the item does not export reads as an empty string here, and as false for
    // ItemIsMenu.
    read.category = values.value(QStringLiteral("Category")).toString();
    read.id = values.value(QStringLiteral("Id")).toString();
    read.title = values.value(QStringLiteral("Title")).toString();
    read.status = values.value(QStringLiteral("Status")).toString();
    read.itemIsMenu = values.value(QStringLiteral("ItemIsMenu")).toBool();
    if (values.contains(QStringLiteral("Menu")))
        read.menu = values.value(QStringLiteral("Menu")).value<QDBusObjectPath>().path();
    std::tie(read.toolTipTitle, read.toolTipText) =
        toolTipTexts(values.value(QStringLiteral("ToolTip")).value<QDBusArgument>());
    read.pictures = pictures(values.value(QStringLiteral("IconPixmap")).value<QDBusArgument>());
    return read;
}

bool SniHost::click(const QString &item, const QString &method, int x, int y)
{
    const auto [service, path] = split(item);
    QDBusMessage message = QDBusMessage::createMethodCall(service, path, itemInterface, method);
    // Two ints make the signature "ii", so only methods that take exactly a position can be called
    // this way.
    message << x << y;
    return call(message).type() == QDBusMessage::ReplyMessage;
}
