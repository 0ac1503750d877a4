// The program's StatusNotifierItem on a private session bus: what a host reads and calls, and
// that nothing the program asks of the bus overhears other programs' traffic.

#include "platform/dbus/StatusNotifierItem.h"
#include "platform/dbus/ExportedMenu.h"
#include "platform/dbus/StatusNotifierWatch.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusVirtualObject>
#include <QDeadlineTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <optional>

using namespace snipvault::dbus;

namespace {

// Runs a private dbus-daemon for the whole suite and plays the parties around the item on it: a
// watcher the item registers with, and a host connection that reads and calls it as a panel would.
// Each test builds an item whose callbacks write into a Heard, registers it, and drives it under
// the name the watcher was given. The item answers on the test's own thread, so host calls are
// asynchronous and the event loop is pumped until the reply is in. A monitor process logs the
// AddMatch calls on the bus, and the last test searches that log.
const QString kWatcher = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString kItemIface = QStringLiteral("org.kde.StatusNotifierItem");
const QString kMenuIface = QStringLiteral("com.canonical.dbusmenu");

// Pumps the calling thread's events while waiting, so objects living on it can still answer. The
// condition is tested before the deadline, so one that already holds succeeds whatever the limit.
template <typename Done> bool spinUntil(Done done, int ms = 5000) {
    QDeadlineTimer deadline(ms);
    while (!done()) {
        if (deadline.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// The watcher a desktop shell would serve, answering from a thread of its own: the item's
// registration waits for the answer.
class FakeWatcher : public QDBusVirtualObject {
  public:
    // Called on the thread the watcher was moved to. Returning false makes QtDBus answer the
    // caller with an error, so a member other than the registration fails at once instead of
    // timing out.
    bool handleMessage(const QDBusMessage& m, const QDBusConnection& bus) override {
        if (m.member() != QLatin1String("RegisterStatusNotifierItem")) return false;
        // Stored before the reply is sent: the tests read it on their own thread, without a lock,
        // after the registration that waits for this reply has returned.
        registered = m.arguments().value(0).toString();
        ++registrations;
        bus.send(m.createReply());
        return true;
    }
    QString introspect(const QString&) const override { return {}; }
    QString registered;
    std::atomic<int> registrations{0};
};

class StatusNotifierItemTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        // QCoreApplication keeps a reference to argc and uses argv for its whole life, so these
        // are static rather than locals of this function.
        static int argc = 1;
        static char name[] = "StatusNotifierItemTest";
        static char* argv[] = {name, nullptr};
        if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
        s_dir = new QTemporaryDir;
        const QString address = QStringLiteral("unix:path=%1/bus").arg(s_dir->path());
        s_daemon = new QProcess;
        // With --nofork the daemon stays the direct child of this QProcess, so the kill at
        // teardown reaches it.
        s_daemon->start(QStringLiteral("dbus-daemon"),
                        {QStringLiteral("--session"), QStringLiteral("--nofork"),
                         QStringLiteral("--nopidfile"), QStringLiteral("--address=") + address});
        // The daemon creates the socket file itself, and a connection tried before that would
        // fail.
        ASSERT_TRUE(spinUntil([] { return QFile::exists(s_dir->path() + "/bus"); }));
        // Must come before the first use of QDBusConnection::sessionBus(), which reads the address
        // once and then hands out the same connection. Later, the item would end up on the user's
        // real bus.
        qputenv("DBUS_SESSION_BUS_ADDRESS", address.toUtf8());
        // Every match rule sent to the bus, by anyone, as the monitor prints it.
        s_monitor = new QProcess;
        // Puts the monitor's error output into the same log, so a failure to start listening shows
        // up in the messages of the last test.
        s_monitor->setProcessChannelMode(QProcess::MergedChannels);
        s_monitor->start(QStringLiteral("dbus-monitor"),
                         {QStringLiteral("--address"), address,
                          QStringLiteral("type='method_call',member='AddMatch'")});
        s_host =
            new QDBusConnection(QDBusConnection::connectToBus(address, QStringLiteral("host")));
        ASSERT_TRUE(s_host->isConnected());
        // The monitor is listening once it prints a rule of the host's.
        const QString probe = QStringLiteral("type='signal',interface='org.example.Probe'");
        // The rule is sent again on each round, because one that reached the bus before the
        // monitor was listening would never be printed. The call may block here, since the daemon
        // answers it from another process.
        ASSERT_TRUE(spinUntil([&] {
            s_host->call(QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
                                                        QStringLiteral("/org/freedesktop/DBus"),
                                                        QStringLiteral("org.freedesktop.DBus"),
                                                        QStringLiteral("AddMatch"))
                             << probe,
                         QDBus::Block, 1000);
            return monitored().contains("org.example.Probe");
        }));
        s_thread = new QThread;
        s_thread->start();
        s_watcher = new FakeWatcher;
        // QtDBus delivers calls in the thread the object lives in. On the test's thread the
        // watcher could not answer while a registration blocks that thread.
        s_watcher->moveToThread(s_thread);
        s_watcherBus =
            new QDBusConnection(QDBusConnection::connectToBus(address, QStringLiteral("watcher")));
        ASSERT_TRUE(s_watcherBus->registerVirtualObject(QStringLiteral("/StatusNotifierWatcher"),
                                                        s_watcher));
        // The name is claimed after the object is in place, so whoever sees the name can already
        // call the object.
        ASSERT_TRUE(s_watcherBus->registerService(kWatcher));
    }

    static void TearDownTestSuite() {
        // The thread's event loop is ended and waited for first, so no watcher call is running
        // when the bus goes away.
        s_thread->quit();
        s_thread->wait();
        s_monitor->kill();
        s_monitor->waitForFinished();
        s_daemon->kill();
        s_daemon->waitForFinished();
    }

    // readAll empties the process's buffer, so what it returns is added to s_log and the rules
    // seen in earlier tests stay searchable. New output arrives only while events are processed.
    static QByteArray monitored() {
        s_log += s_monitor->readAll();
        return s_log;
    }

    // A host's call to our item, answered while the test's loop runs.
    static QDBusMessage hostCall(const QString& service, const QString& path, const QString& iface,
                                 const QString& member, const QVariantList& args) {
        QDBusMessage m = QDBusMessage::createMethodCall(service, path, iface, member);
        m.setArguments(args);
        // A blocking call would stop the very loop the item needs to answer, and would end in a
        // timeout. An error reply also counts as finished, so judging the content is left to the
        // caller.
        QDBusPendingCall pending = s_host->asyncCall(m, 5000);
        EXPECT_TRUE(spinUntil([&] { return pending.isFinished(); }));
        return pending.reply();
    }

    static QVariant property(const QString& service, const QString& path, const QString& iface,
                             const QString& name) {
        const QDBusMessage r =
            hostCall(service, path, QStringLiteral("org.freedesktop.DBus.Properties"),
                     QStringLiteral("Get"), {iface, name});
        // Get returns its value inside a D-Bus variant, hence the two steps. With no usable
        // argument the chain ends in an invalid QVariant, which reads as an empty string, 0 or
        // false.
        return r.arguments().value(0).value<QDBusVariant>().variant();
    }

    static inline QTemporaryDir* s_dir = nullptr;
    static inline QProcess* s_daemon = nullptr;
    static inline QProcess* s_monitor = nullptr;
    static inline QDBusConnection* s_host = nullptr;
    static inline QDBusConnection* s_watcherBus = nullptr;
    static inline QThread* s_thread = nullptr;
    static inline FakeWatcher* s_watcher = nullptr;
    static inline QByteArray s_log;
};

// What the item's callbacks have reported. They hold a reference to it, so it has to outlive the
// item: the tests declare it first, and locals are destroyed in reverse order.
struct Heard {
    int activations = 0;
    // Empty until a menu is asked for, which tells no call apart from a call at 0,0.
    std::optional<std::pair<int, int>> menuPoint;
    int opens = 0;
    int chosen = 0;
};

std::unique_ptr<StatusNotifierItem> makeItem(Heard& heard) {
    StatusNotifierItem::Events e;
    e.activated = [&heard] { ++heard.activations; };
    e.menuAt = [&heard](int x, int y) { heard.menuPoint = std::make_pair(x, y); };
    e.menuOpens = [&heard] { ++heard.opens; };
    e.menuEntries = [&heard] {
        MenuEntry open{QStringLiteral("_Open"), true, heard.opens > 0, false, -1, {}, {}, {}};
        MenuEntry top{QStringLiteral("Keep On _Top"), true, true, false, 1, {}, {}, {}};
        top.chosen = [&heard] { ++heard.chosen; };
        top.shortcut = QStringLiteral("Ctrl+Shift+K");
        MenuEntry options{QStringLiteral("O_ptions"), true, true, false, -1, {top}, {}, {}};
        MenuEntry line;
        line.separator = true;
        return std::vector<MenuEntry>{open, options, line};
    };
    return std::make_unique<StatusNotifierItem>(std::move(e));
}

} // namespace

// Registered by its own name with the watcher; a left click restores, a right click carries its
// point, the middle button does nothing.
TEST_F(StatusNotifierItemTest, HostCallsReachTheProgram) {
    Heard heard;
    auto item = makeItem(heard);
    ASSERT_TRUE(item->registerWithWatcher());
    // The name is taken from what the watcher received, so the calls below also prove that the
    // announced name leads to the item.
    const QString service = s_watcher->registered;
    ASSERT_TRUE(service.startsWith(QStringLiteral("org.kde.StatusNotifierItem-")))
        << service.toStdString();
    const QString path = QStringLiteral("/StatusNotifierItem");

    hostCall(service, path, kItemIface, QStringLiteral("Activate"), {0, 0});
    EXPECT_EQ(heard.activations, 1);
    hostCall(service, path, kItemIface, QStringLiteral("ContextMenu"), {1100, 1010});
    // Stops the test here when no point came, since the next line dereferences the optional.
    ASSERT_TRUE(heard.menuPoint);
    EXPECT_EQ(*heard.menuPoint, std::make_pair(1100, 1010));
    hostCall(service, path, kItemIface, QStringLiteral("SecondaryActivate"), {5, 5});
    EXPECT_EQ(heard.activations, 1);

    EXPECT_EQ(property(service, path, kItemIface, QStringLiteral("Id")).toString(), "snipvault");
    // With this property false a host calls Activate on a left click instead of opening the menu.
    EXPECT_FALSE(property(service, path, kItemIface, QStringLiteral("ItemIsMenu")).toBool());
    EXPECT_EQ(property(service, path, kItemIface, QStringLiteral("Status")).toString(), "Active");
    item->setNeedsAttention(true);
    EXPECT_EQ(property(service, path, kItemIface, QStringLiteral("Status")).toString(),
              "NeedsAttention");

    // A host sees the item go with it.
    item.reset();
    // Polled, because the bus may handle the release of the name a little after the item is
    // destroyed.
    EXPECT_TRUE(
        spinUntil([&] { return !s_host->interface()->isServiceRegistered(service).value(); }));
}

// IconPixmap carries each size as ARGB32 in network byte order.
TEST_F(StatusNotifierItemTest, IconPixelsInNetworkOrder) {
    Heard heard;
    auto item = makeItem(heard);
    ASSERT_TRUE(item->registerWithWatcher());
    // The first size has the 2 x 1 = 2 pixels it needs. The second would need 9 and has 2, so only
    // one pixmap may come back.
    item->setIcon({{2, 1, {0x80112233u, 0xff445566u}}, {3, 3, {1, 2}}});
    const QVariant v = property(s_watcher->registered, QStringLiteral("/StatusNotifierItem"),
                                kItemIface, QStringLiteral("IconPixmap"));
    // A structured D-Bus value arrives still marshalled as a QDBusArgument, and the >> operator
    // unpacks it into the typed list.
    const QDBusArgument arg = v.value<QDBusArgument>();
    DBusIconPixmaps pixmaps;
    arg >> pixmaps;
    ASSERT_EQ(pixmaps.size(), 1) << "a size whose pixels do not fill it is left out";
    EXPECT_EQ(pixmaps[0].width, 2);
    EXPECT_EQ(pixmaps[0].height, 1);
    // Highest byte first: 0x80112233 must travel as 80 11 22 33. A plain memory copy on a
    // little-endian machine would give 33 22 11 80.
    EXPECT_EQ(pixmaps[0].bytes, QByteArray::fromHex("80112233ff445566"));
}

// The exported menu: the layout with labels, marks and submenus; the opening prepares it (and a
// change is a new revision); a click on an item runs its action.
TEST_F(StatusNotifierItemTest, ExportedMenuFollowsTheProgram) {
    Heard heard;
    auto item = makeItem(heard);
    ASSERT_TRUE(item->registerWithWatcher());
    const QString service = s_watcher->registered;
    const QString menuPath =
        property(service, QStringLiteral("/StatusNotifierItem"), kItemIface, QStringLiteral("Menu"))
            .value<QDBusObjectPath>()
            .path();
    ASSERT_FALSE(menuPath.isEmpty());

    auto layout = [&](uint& revision) {
        const QDBusMessage r = hostCall(service, menuPath, kMenuIface, QStringLiteral("GetLayout"),
                                        {0, -1, QStringList()});
        revision = r.arguments().value(0).toUInt();
        DBusMenuLayout root;
        r.arguments().value(1).value<QDBusArgument>() >> root;
        return root;
    };
    auto child = [](const DBusMenuLayout& l, int i) {
        DBusMenuLayout c;
        l.children.value(i).variant().value<QDBusArgument>() >> c;
        return c;
    };
    uint before = 0;
    const DBusMenuLayout root = layout(before);
    ASSERT_EQ(root.children.size(), 3);
    const DBusMenuLayout open = child(root, 0);
    EXPECT_EQ(open.properties.value("label").toString(), "_Open");
    EXPECT_FALSE(open.properties.value("visible").toBool());
    const DBusMenuLayout options = child(root, 1);
    EXPECT_EQ(options.properties.value("children-display").toString(), "submenu");
    ASSERT_EQ(options.children.size(), 1);
    const DBusMenuLayout top = child(options, 0);
    EXPECT_EQ(top.properties.value("toggle-type").toString(), "checkmark");
    EXPECT_EQ(top.properties.value("toggle-state").toInt(), 1);
    EXPECT_EQ(top.properties.value("label").toString(), "Keep On _Top");
    DBusMenuShortcut shortcut;
    top.properties.value("shortcut").value<QDBusArgument>() >> shortcut;
    EXPECT_EQ(shortcut, (DBusMenuShortcut{{"Control", "Shift", "K"}}));
    EXPECT_FALSE(open.properties.contains("shortcut"));
    EXPECT_EQ(child(root, 2).properties.value("type").toString(), "separator");

    const QDBusMessage shown =
        hostCall(service, menuPath, kMenuIface, QStringLiteral("AboutToShow"), {0});
    EXPECT_EQ(heard.opens, 1);
    EXPECT_TRUE(shown.arguments().value(0).toBool()) << "the opening showed Open";
    uint after = 0;
    EXPECT_TRUE(child(layout(after), 0).properties.value("visible").toBool());
    EXPECT_GT(after, before);

    hostCall(service, menuPath, kMenuIface, QStringLiteral("Event"),
             {top.id, QStringLiteral("clicked"), QVariant::fromValue(QDBusVariant(0)), 0u});
    EXPECT_TRUE(spinUntil([&] { return heard.chosen == 1; }));
    // An id the layout never had is no item.
    hostCall(service, menuPath, kMenuIface, QStringLiteral("Event"),
             {999, QStringLiteral("clicked"), QVariant::fromValue(QDBusVariant(0)), 0u});
    EXPECT_EQ(heard.chosen, 1);
}

// GetProperty answers every call: a value, or the menu's error for an id or a property the item
// lacks (never silence, which leaves the caller a NoReply after its whole timeout), and nothing
// is written for it.
TEST_F(StatusNotifierItemTest, ExportedMenuPropertyAnswersEveryCall) {
    Heard heard;
    auto item = makeItem(heard);
    ASSERT_TRUE(item->registerWithWatcher());
    const QString service = s_watcher->registered;
    const QString menuPath =
        property(service, QStringLiteral("/StatusNotifierItem"), kItemIface, QStringLiteral("Menu"))
            .value<QDBusObjectPath>()
            .path();
    hostCall(service, menuPath, kMenuIface, QStringLiteral("GetLayout"), {0, -1, QStringList()});
    static int warnings = 0;
    warnings = 0;
    const QtMessageHandler before = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString&) { ++warnings; });
    const struct {
        int id;
        const char* name;
        const char* error; // "" for a value
    } cases[] = {
        {1, "label", ""},
        {0, "children-display", ""},
        {1, "no-such-property", "com.canonical.dbusmenu.UnknownProperty"},
        {999, "label", "com.canonical.dbusmenu.UnknownId"},
        {-1, "label", "com.canonical.dbusmenu.UnknownId"},
    };
    for (const auto& c : cases) {
        const QDBusMessage r = hostCall(service, menuPath, kMenuIface,
                                        QStringLiteral("GetProperty"), {c.id, QString(c.name)});
        if (*c.error) {
            EXPECT_EQ(r.type(), QDBusMessage::ErrorMessage) << c.id << " " << c.name;
            EXPECT_EQ(r.errorName().toStdString(), c.error);
        } else {
            EXPECT_EQ(r.type(), QDBusMessage::ReplyMessage) << c.id << " " << c.name;
        }
    }
    qInstallMessageHandler(before);
    EXPECT_EQ(warnings, 0) << "a call was answered with a warning";
}

// The watcher's coming and going is learnt from the bus's own word of its name: neither that nor
// the item ever asks the bus for other programs' traffic.
TEST_F(StatusNotifierItemTest, NoMatchRuleOverhears) {
    Heard heard;
    bool there = true;
    StatusNotifierWatch watch([&there](bool t) { there = t; });
    auto item = makeItem(heard);
    ASSERT_TRUE(item->registerWithWatcher());
    // Only the name is given up; the connection and the object stay, so registering the name again
    // is enough to bring the watcher back.
    s_watcherBus->unregisterService(kWatcher);
    EXPECT_TRUE(spinUntil([&] { return !there; }));
    s_watcherBus->registerService(kWatcher);
    EXPECT_TRUE(spinUntil([&] { return there; }));
    const QString ours = QDBusConnection::sessionBus().baseService();
    // The condition never holds, so this simply pumps events for 300 ms to let the monitor's last
    // output arrive. The result is of no interest.
    spinUntil([] { return false; }, 300);
    const QByteArray log = monitored();
    // Guards the check below, which an empty log would pass as well: our connection's unique name
    // must appear as the sender of some rule.
    EXPECT_TRUE(log.contains("sender=" + ours.toUtf8())) << "no rule of ours was seen:\n"
                                                         << log.toStdString();
    // Covers the rules of the whole suite so far, from every sender, in any letter case.
    EXPECT_FALSE(log.toLower().contains("eavesdrop")) << log.toStdString();
}
