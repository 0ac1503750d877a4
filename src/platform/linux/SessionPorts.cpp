#include "platform/linux/SessionPorts.h"

#include "platform/dbus/KGlobalAccelHotkeys.h"
#include "platform/dbus/PortalHotkeys.h"
#include "platform/linux/BindingHint.h"
#include "platform/linux/GnomeShortcuts.h"
#include "platform/linux/KeyCommand.h"
#include "platform/linux/SwayBindings.h"
#include "platform/linux/SwayIpc.h"
#include "platform/wayland/KwinKeystrokes.h"
#include "platform/wayland/WaylandClipboard.h"
#include "platform/wayland/WaylandKeystrokes.h"
#include "platform/x11/ShiftedDigits.h"
#include "platform/x11/XcbClipboard.h"
#include "platform/x11/XcbHotkeys.h"
#include "platform/x11/XcbKeystrokes.h"

#include "platform/SettingsBackend.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QStringList>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace snipvault::session {
namespace {

// A variable set to the empty string counts as not set.
bool envSet(const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
}

// "snipvault" when that name finds this program, else its full path.
std::string programName() {
    const QString self = QCoreApplication::applicationFilePath();
    const QString found = QStandardPaths::findExecutable(QStringLiteral("snipvault"));
    // Canonical paths resolve symbolic links, so a link in PATH to this program matches, while a
    // different copy under the same name does not.
    if (!found.isEmpty() &&
        QFileInfo(found).canonicalFilePath() == QFileInfo(self).canonicalFilePath())
        return "snipvault";
    return self.toStdString();
}

// The absolute path of this program, as the desktop starts it for a key.
std::string ownPath() {
    return QCoreApplication::applicationFilePath().toStdString();
}

// What another start needs to find this instance: the folders that name its store and its
// socket, where they are set, since the desktop starts the key's command in its own environment.
Environment instanceEnvironment() {
    Environment env;
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR"})
        if (envSet(name)) env.emplace_back(name, std::getenv(name));
    return env;
}

// The command line can be made safe for this path and these folders.
bool commandQuotable(const Environment& env) {
    // F1 is only a sample key; the path and the folders are what is tested. A path with a dollar
    // sign in it gives false.
    return hotkeyCommand(ownPath(), env, *HotkeyKey::function(1)).has_value();
}

std::string envOr(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

// The portal back ends installed, where the portal itself looks for them.
std::vector<PortalBackend> portalBackends() {
    std::string dirs = envOr("XDG_DATA_DIRS");
    if (dirs.empty()) dirs = "/usr/local/share:/usr/share";
    std::vector<PortalBackend> found;
    for (const QString& dir : QString::fromStdString(dirs).split(QLatin1Char(':'))) {
        const QDir portals(dir + QStringLiteral("/xdg-desktop-portal/portals"));
        for (const QFileInfo& f :
             portals.entryInfoList({QStringLiteral("*.portal")}, QDir::Files)) {
            QFile file(f.filePath());
            if (file.open(QIODevice::ReadOnly))
                found.push_back({f.fileName().toStdString(), file.read(1 << 16).toStdString()});
        }
    }
    return found;
}

bool onGnome() {
    const char* current = std::getenv("XDG_CURRENT_DESKTOP");
    // The variable can hold a colon-separated list such as "ubuntu:GNOME", so it is searched
    // rather than compared.
    return current && std::strstr(current, "GNOME");
}

// gsettings with an argument vector, no shell between: GNOME's own tool writes the shortcuts
// as its Settings does, checked against the installed schemas and through the same backend.
std::optional<std::string> gsettings(const std::vector<std::string>& args) {
    // The limit counts for each wait: up to 5 s for the command and, after a kill, up to 5 s more
    // for its end. The caller is blocked meanwhile.
    constexpr int kLimitMs = 5000;
    QStringList list;
    for (const std::string& a : args)
        list << QString::fromStdString(a);
    QProcess p;
    p.setProcessChannelMode(QProcess::SeparateChannels);
    p.start(QStringLiteral("gsettings"), list);
    // This is false when the program could not be started as well as when time ran out, so a
    // system without gsettings also ends in nullopt.
    if (!p.waitForFinished(kLimitMs)) {
        p.kill();
        p.waitForFinished(kLimitMs);
        return std::nullopt;
    }
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) return std::nullopt;
    return p.readAllStandardOutput().toStdString();
}

// Where the answer to the GNOME question is kept. With either name changed, the stored answer is
// no longer found and the user is asked again.
const std::string kDesktopKey = "Software\\ovx\\svlt\\Desktop";
const std::string kGnomeAnswer = "Add GNOME custom shortcuts";

// What KWin reports for Ctrl+Shift and a digit key, from the X keyboard map.
std::function<int(HotkeyKey)> shiftedDigits() {
    // The ShiftedDigits object is made once, here, and lives inside the returned function, which
    // asks it for each key.
    return [digits = x11::ShiftedDigits()](HotkeyKey key) { return digits.qtKeyFor(key); };
}

// Splits a unique_ptr into an owner without a type and a typed pointer to use. The
// shared_ptr<void> remembers how to delete a T, so one member can own different hotkey classes.
// The raw pointer is taken first because p is null after the move.
template <class T> std::pair<std::shared_ptr<void>, T*> own(std::unique_ptr<T> p) {
    T* raw = p.get();
    return {std::shared_ptr<void>(std::move(p)), raw};
}

const char16_t kNoWay[] =
    u"This desktop gives Snipvault no way to type for you, so the text is only copied.";
// KWin offers its fake input only to a program whose desktop file asks for it.
const char16_t kKwinRefuses[] =
    u"KWin lets Snipvault type for you only when it is installed with its desktop file (as "
    u"the package installs it), so the text is only copied.";

// A session that gives the program no way to type: the option shows why it is disabled.
class NoKeystrokes : public Keystrokes {
  public:
    explicit NoKeystrokes(std::u16string why) : m_why(std::move(why)) {}
    // An empty way means that typing is impossible; makeHotkeys reads the XTest object by the same
    // rule.
    std::string way() const override { return {}; }
    std::u16string whyNot() const override { return m_why; }
    std::optional<FocusedWindow> focused() override { return std::nullopt; }
    Sent send(PasteKeys, const FocusedWindow&) override { return Sent::Refused; }

  private:
    std::u16string m_why;
};

} // namespace

SessionPorts::SessionPorts() {
    m_facts.wayland = envSet("WAYLAND_DISPLAY");
    if (m_facts.wayland) {
        if (auto wl = wayland::WaylandClipboard::open()) {
            // Read before the move, which leaves wl null.
            m_facts.dataControl = wl->protocolName();
            m_clipboard = std::move(wl);
        }
    }
    if (!m_clipboard) {
        // Reached on X11 and on a Wayland session where no data control clipboard opened.
        // m_xcbClipboard only borrows the object that m_clipboard owns.
        auto xcb = std::make_unique<x11::XcbClipboard>();
        m_xcbClipboard = xcb.get();
        m_clipboard = std::move(xcb);
    }
}

void SessionPorts::interruptWaitsWith(int fd) {
    // With the Wayland clipboard the pointer is null and the call does nothing.
    if (m_xcbClipboard) m_xcbClipboard->setInterrupt(fd);
}

// Defined here, where the classes the header only declares are complete, as unique_ptr needs them
// to be for deletion. Members are destroyed in reverse order, so m_gnome, m_sway and m_binding go
// before the grabs held by m_keysOwner.
SessionPorts::~SessionPorts() = default;

void SessionPorts::makeHotkeys() {
    const Environment env = instanceEnvironment();
    std::optional<SwayIpc> sway = probeKeyServices(env);
    m_choice = choosePorts(m_facts);
    makeKeys(std::move(sway), env);
    makeKeystrokes();
    std::fprintf(stderr, "snipvault: %s\n", describe(m_choice).c_str());
}

// What the session offers for keys and typing, into the facts the choice is made from. Typing on
// Wayland is found by opening it: the port so opened is kept.
std::optional<SwayIpc> SessionPorts::probeKeyServices(const Environment& env) {
    if (m_facts.wayland) {
        m_facts.portalShortcuts = dbus::PortalHotkeys::available();
        m_facts.kglobalaccel = dbus::KGlobalAccelHotkeys::available();
        if (const char* v = std::getenv("KDE_SESSION_VERSION"))
            m_facts.plasmaVersion = std::atoi(v);
        m_keystrokes = wayland::WaylandKeystrokes::open();
        m_facts.virtualKeyboard = m_keystrokes != nullptr;
        if (!m_keystrokes) {
            m_keystrokes = wayland::KwinKeystrokes::open();
            m_facts.fakeInput = m_keystrokes != nullptr;
            // KGlobalAccel runs inside KWin.
            m_onKwin = !m_keystrokes && (m_facts.kglobalaccel || m_facts.plasmaVersion > 0);
        }
    }
    std::optional<SwayIpc> sway;
    if (m_facts.wayland) {
        readPortalBackends(m_facts, portalBackends(), envOr("XDG_CURRENT_DESKTOP"));
        if (commandQuotable(env))
            sway = SwayIpc::open();
        else
            std::fprintf(stderr, "snipvault: the path %s cannot be bound to keys safely\n",
                         ownPath().c_str());
        m_facts.swayIpc = sway.has_value();
        m_facts.gnomeShortcuts = !sway && !m_facts.kglobalaccel && onGnome() &&
                                 commandQuotable(env) && GnomeShortcuts::available(gsettings);
    }
    return sway;
}

// The keys' port of the path chosen.
void SessionPorts::makeKeys(std::optional<SwayIpc> sway, const Environment& env) {
    switch (m_choice.keys) {
    case KeysPath::Portal: {
        auto [owner, keys] = own(std::make_unique<dbus::PortalHotkeys>());
        m_keysOwner = owner;
        m_keys = keys;
        break;
    }
    case KeysPath::KGlobalAccel: {
        auto [owner, keys] = own(std::make_unique<dbus::KGlobalAccelHotkeys>(shiftedDigits()));
        m_keysOwner = owner;
        m_keys = keys;
        break;
    }
    case KeysPath::SwayBindings: {
        auto grabs = std::make_shared<x11::XcbHotkeys>();
        m_sway = std::make_unique<SwayBindings>(*grabs, std::move(*sway), ownPath(), env);
        m_keysOwner = grabs;
        m_keys = m_sway.get();
        watchSwayReloads();
        break;
    }
    case KeysPath::GnomeShortcuts: {
        auto grabs = std::make_shared<x11::XcbHotkeys>();
        // The hint serves if the user says no.
        m_binding = std::make_unique<BindingHotkeys>(*grabs);
        m_gnome = std::make_unique<GnomeShortcuts>(*m_binding, gsettings, ownPath(), env);
        m_gnome->removeLeftovers();
        m_keysOwner = grabs;
        m_keys = m_gnome.get();
        break;
    }
    case KeysPath::X11Grabs:
    case KeysPath::X11GrabsWithBindings: {
        auto [owner, keys] = own(std::make_unique<x11::XcbHotkeys>());
        m_keysOwner = owner;
        m_keys = keys;
        if (m_choice.keys == KeysPath::X11GrabsWithBindings) {
            m_binding = std::make_unique<BindingHotkeys>(*keys);
            m_keys = m_binding.get();
        }
        break;
    }
    }
}

// The typing port of the path chosen, unless the probe opened it already.
void SessionPorts::makeKeystrokes() {
    if (m_choice.paste == PastePath::XTest) {
        auto xtest = std::make_unique<x11::XcbKeystrokes>();
        if (xtest->way().empty()) m_choice.paste = PastePath::None;
        m_keystrokes = std::move(xtest);
    } else if (m_choice.paste == PastePath::None) {
        m_keystrokes = std::make_unique<NoKeystrokes>(m_onKwin ? kKwinRefuses : kNoWay);
    }
}

// A connection of its own carries sway's events, so a command never reads one as its reply.
void SessionPorts::watchSwayReloads() {
    m_swayEvents = SwayIpc::open();
    if (!m_swayEvents || !m_swayEvents->subscribe("[\"workspace\"]")) {
        std::fprintf(stderr, "snipvault: sway does not tell of reloads; after one, the keys "
                             "work again when Snipvault starts again\n");
        m_swayEvents.reset();
        return;
    }
    m_swayNotifier = std::make_unique<QSocketNotifier>(m_swayEvents->fd(), QSocketNotifier::Read);
    QObject::connect(m_swayNotifier.get(), &QSocketNotifier::activated, [this] {
        const auto message = m_swayEvents->readMessage();
        if (!message) {
            // sway has ended; its bindings went with it.
            m_swayNotifier->setEnabled(false);
            return;
        }
        if (message->first == SwayIpc::kWorkspaceEvent && SwayIpc::isReload(message->second))
            m_sway->reloaded();
    });
}

void SessionPorts::started(SettingsBackend& settings) {
    // Tested first because the GNOME path builds m_binding too; the other order would show the
    // hint and never ask.
    if (m_gnome) {
        askForGnomeShortcuts(settings);
        return;
    }
    if (m_binding) tellBindingHint(settings);
}

// Asked once; the answer is kept in the same "True"/"False" form as the options.
void SessionPorts::askForGnomeShortcuts(SettingsBackend& settings) {
    const std::optional<RegValue> answer = settings.queryValue(kDesktopKey, kGnomeAnswer);
    if (answer && !answer->data.empty()) {
        if (answer->data[0] == 'T')
            m_gnome->enable();
        else
            tellBindingHint(settings);
        return;
    }
    const QString text =
        QStringLiteral("Snipvault can add its keys to GNOME's keyboard shortcuts, so that "
                       "they work in every window: custom shortcuts named \"Snipvault: "
                       "copy \u2026\" for %1, each running\n\n%2 --hotkey KEY\n\n"
                       "They are taken out again when Snipvault ends or \"Don't use "
                       "hotkeys\" is ticked; no other shortcut is changed. Add them?")
            .arg(QString::fromStdString(m_gnome->keyList()), QString::fromStdString(ownPath()));
    auto* box = new QMessageBox(QMessageBox::Question, QStringLiteral("Snipvault keys"), text,
                                QMessageBox::Yes | QMessageBox::No);
    box->setDefaultButton(QMessageBox::Yes);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setModal(false);
    QObject::connect(box, &QMessageBox::finished, box, [this, &settings, box](int) {
        const bool yes = box->clickedButton() == box->button(QMessageBox::Yes);
        // Unwritten: asked again at the next start, harmless.
        (void)settings.setValue(kDesktopKey, kGnomeAnswer, kRegSz, yes ? "True" : "False");
        if (yes)
            m_gnome->enable();
        else
            tellBindingHint(settings);
    });
    box->show();
}

void SessionPorts::tellBindingHint(SettingsBackend& settings) {
    using Desktop = BindingHotkeys::Desktop;
    const char* current = std::getenv("XDG_CURRENT_DESKTOP");
    // The sway socket is tested before the desktop's name, so it wins if both are set.
    const Desktop desktop = envSet("SWAYSOCK")                         ? Desktop::Sway
                            : current && std::strstr(current, "GNOME") ? Desktop::Gnome
                                                                       : Desktop::Other;
    // m_binding must exist: started() checks it on one way here, and the GNOME path always builds
    // it along with m_gnome. The user gets the short program name where it works, while the
    // desktop's own bindings use the full path.
    m_binding->tellOnce(settings, programName(), desktop);
}

} // namespace snipvault::session
