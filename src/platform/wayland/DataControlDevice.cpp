/*
 * Drives the Wayland clipboard through either of two data-control protocols with one template,
 * Device<P>, whose parameter supplies the protocol's types and calls. Incoming events build up an
 * offer in m_pending, and a selection event then moves its type list to m_types and counts a new
 * generation. Outgoing text goes the other way: offer() puts a source on the clipboard, and the
 * compositor's send events pass a descriptor to onSend. The static callbacks run while the
 * connection dispatches events, so state can change inside receive(), offer() and clear(). The
 * connection must outlive the device, whose destructor still uses it.
 */
#include "platform/wayland/DataControlDevice.h"

#include "platform/wayland/WaylandConnection.h"

#include "ext-data-control-v1-client-protocol.h"
#include "wlr-data-control-unstable-v1-client-protocol.h"

#include <unistd.h>

#include <map>

namespace snipvault::wayland {
namespace {

// The names and functions of one protocol, so that one template drives both.
struct ExtProtocol {
    using Manager = ext_data_control_manager_v1;
    using Device = ext_data_control_device_v1;
    using Source = ext_data_control_source_v1;
    using Offer = ext_data_control_offer_v1;
    using DeviceListener = ext_data_control_device_v1_listener;
    using SourceListener = ext_data_control_source_v1_listener;
    using OfferListener = ext_data_control_offer_v1_listener;
    static constexpr const char* kName = "ext-data-control";
    static constexpr std::uint32_t kVersion = 1;
    static const wl_interface& manager() { return ext_data_control_manager_v1_interface; }
    static Device* device(Manager* m, wl_seat* s) {
        return ext_data_control_manager_v1_get_data_device(m, s);
    }
    static Source* source(Manager* m) { return ext_data_control_manager_v1_create_data_source(m); }
    static void destroy(Manager* m) { ext_data_control_manager_v1_destroy(m); }
    static void destroy(Device* d) { ext_data_control_device_v1_destroy(d); }
    static void destroy(Source* s) { ext_data_control_source_v1_destroy(s); }
    static void destroy(Offer* o) { ext_data_control_offer_v1_destroy(o); }
    static void select(Device* d, Source* s) { ext_data_control_device_v1_set_selection(d, s); }
    static void offer(Source* s, const char* t) { ext_data_control_source_v1_offer(s, t); }
    static void receive(Offer* o, const char* t, int fd) {
        ext_data_control_offer_v1_receive(o, t, fd);
    }
    static void listen(Device* d, const DeviceListener* l, void* data) {
        ext_data_control_device_v1_add_listener(d, l, data);
    }
    static void listen(Source* s, const SourceListener* l, void* data) {
        ext_data_control_source_v1_add_listener(s, l, data);
    }
    static void listen(Offer* o, const OfferListener* l, void* data) {
        ext_data_control_offer_v1_add_listener(o, l, data);
    }
};

// Has to offer the same names and signatures as ExtProtocol, since Device<P> and make<P> are
// written against both. The overloads of destroy and listen let the template pick the right call
// by pointer type alone.
struct WlrProtocol {
    using Manager = zwlr_data_control_manager_v1;
    using Device = zwlr_data_control_device_v1;
    using Source = zwlr_data_control_source_v1;
    using Offer = zwlr_data_control_offer_v1;
    using DeviceListener = zwlr_data_control_device_v1_listener;
    using SourceListener = zwlr_data_control_source_v1_listener;
    using OfferListener = zwlr_data_control_offer_v1_listener;
    static constexpr const char* kName = "wlr-data-control";
    // Version 2 adds the primary selection, which is then reported and ignored.
    static constexpr std::uint32_t kVersion = 2;
    static const wl_interface& manager() { return zwlr_data_control_manager_v1_interface; }
    static Device* device(Manager* m, wl_seat* s) {
        return zwlr_data_control_manager_v1_get_data_device(m, s);
    }
    static Source* source(Manager* m) { return zwlr_data_control_manager_v1_create_data_source(m); }
    static void destroy(Manager* m) { zwlr_data_control_manager_v1_destroy(m); }
    static void destroy(Device* d) { zwlr_data_control_device_v1_destroy(d); }
    static void destroy(Source* s) { zwlr_data_control_source_v1_destroy(s); }
    static void destroy(Offer* o) { zwlr_data_control_offer_v1_destroy(o); }
    static void select(Device* d, Source* s) { zwlr_data_control_device_v1_set_selection(d, s); }
    static void offer(Source* s, const char* t) { zwlr_data_control_source_v1_offer(s, t); }
    static void receive(Offer* o, const char* t, int fd) {
        zwlr_data_control_offer_v1_receive(o, t, fd);
    }
    static void listen(Device* d, const DeviceListener* l, void* data) {
        zwlr_data_control_device_v1_add_listener(d, l, data);
    }
    static void listen(Source* s, const SourceListener* l, void* data) {
        zwlr_data_control_source_v1_add_listener(s, l, data);
    }
    static void listen(Offer* o, const OfferListener* l, void* data) {
        zwlr_data_control_offer_v1_add_listener(o, l, data);
    }
};

template <class P> class Device final : public DataControlDevice {
  public:
    // The listener is attached before the round trip, because events dispatched without one are
    // lost. onChange is still unset here, so the first selection raises the generation without
    // calling anyone.
    Device(WaylandConnection& c, typename P::Manager* manager)
        : m_c(c), m_manager(manager), m_device(P::device(manager, c.seat())) {
        P::listen(m_device, &kDeviceListener, this);
        // The first selection event tells what the clipboard holds now.
        m_c.roundtrip();
    }

    ~Device() override {
        dropSource();
        // Only offers announced but not yet selected are left in this map. onSelection took the
        // selected one out, so it is destroyed once, by the next line.
        for (auto& [offer, types] : m_pending)
            P::destroy(offer);
        if (m_selection) P::destroy(m_selection);
        // onFinished has already destroyed the device in that case, and a second destroy would
        // touch a freed proxy.
        if (!m_finished) P::destroy(m_device);
        P::destroy(m_manager);
        m_c.catchUp();
    }

    const char* protocolName() const override { return P::kName; }

    // True means only that the request went out on a working connection, not that data will
    // follow, so the caller needs its own time limit. Catching up may also bring a new selection;
    // a caller that cares compares generation() before and after.
    bool receive(const std::string& type, int fd) override {
        if (m_finished || !m_selection || !m_c.ok()) return false;
        P::receive(m_selection, type.c_str(), fd);
        m_c.catchUp();
        return m_c.ok();
    }

    // Replaces whatever we offered before. The types go onto the source before it is selected, as
    // the protocol takes none afterwards.
    bool offer(const std::vector<std::string>& types) override {
        if (m_finished || !m_c.ok()) return false;
        dropSource();
        m_source = P::source(m_manager);
        P::listen(m_source, &kSourceListener, this);
        for (const std::string& t : types)
            P::offer(m_source, t.c_str());
        P::select(m_device, m_source);
        // Set before the round trip, not after it: if another program takes the clipboard
        // meanwhile, onCancelled clears the flag during that trip, and a later assignment would
        // hide the loss.
        m_owned = true;
        // The round trip brings the compositor's answer: a protocol error ends the connection.
        return m_c.roundtrip() && m_owned;
    }

    // Our source goes first, so no request for the old text can still reach onSend. The null
    // source then tells the compositor to empty the selection.
    bool clear() override {
        if (m_finished || !m_c.ok()) return false;
        dropSource();
        P::select(m_device, nullptr);
        return m_c.roundtrip();
    }

  private:
    // Works with or without a source. The generation stays as it is, since only selection and
    // finished events count as changes.
    void dropSource() {
        if (m_source) P::destroy(m_source);
        m_source = nullptr;
        m_owned = false;
    }

    // Callers update their state first and the count rises before the call, so onChange sees the
    // new types and the new generation together.
    void changed() {
        ++m_generation;
        if (onChange) onChange();
    }

    // The listeners hold this raw address, so a Device must stay where it was built until its
    // proxies are gone.
    static Device& self(void* data) { return *static_cast<Device*>(data); }

    // The entry is made even for an offer that never names a type. The listener must be attached
    // at once, because the type events follow directly.
    static void onDataOffer(void* data, typename P::Device*, typename P::Offer* offer) {
        self(data).m_pending[offer];
        P::listen(offer, &kOfferListener, data);
    }

    static void onOfferType(void* data, typename P::Offer* offer, const char* type) {
        auto& pending = self(data).m_pending;
        if (auto it = pending.find(offer); it != pending.end()) it->second.push_back(type);
    }

    // Makes an announced offer the current one. With A selected and B pending with two types, B's
    // event destroys A, moves the two types to m_types and removes B from m_pending. A null offer
    // means an empty clipboard: it is not found in the map, so m_types stays empty.
    static void onSelection(void* data, typename P::Device*, typename P::Offer* offer) {
        Device& d = self(data);
        if (d.m_selection && d.m_selection != offer) P::destroy(d.m_selection);
        d.m_selection = offer;
        d.m_types.clear();
        if (auto it = d.m_pending.find(offer); it != d.m_pending.end()) {
            d.m_types = std::move(it->second);
            d.m_pending.erase(it);
        }
        d.changed();
    }

    // A primary offer is announced through onDataOffer like any other. It must leave m_pending
    // before it is destroyed, or the destructor would destroy it again.
    static void onPrimarySelection(void* data, typename P::Device*, typename P::Offer* offer) {
        Device& d = self(data);
        if (!offer || offer == d.m_selection) return;
        d.m_pending.erase(offer);
        P::destroy(offer);
    }

    // Counted as a change so that whoever watches the device looks again and finds finished()
    // true.
    static void onFinished(void* data, typename P::Device*) {
        Device& d = self(data);
        d.m_finished = true;
        P::destroy(d.m_device);
        d.changed();
    }

    // The descriptor is ours from here on: it is either closed at once or handed to onSend. A
    // request for a source we have since replaced gets no data.
    static void onSourceSend(void* data, typename P::Source* source, const char* type, int fd) {
        Device& d = self(data);
        if (source != d.m_source || !d.onSend) {
            ::close(fd);
            return;
        }
        d.onSend(type, fd);
    }

    // A late cancellation of an older source must not take down the one that replaced it.
    static void onCancelled(void* data, typename P::Source* source) {
        Device& d = self(data);
        if (source == d.m_source) d.dropSource();
    }

    // The entries match the protocol's events by position, so their order is fixed. The tables are
    // static because libwayland keeps the pointer, not a copy.
    static constexpr typename P::DeviceListener kDeviceListener = {
        &onDataOffer, &onSelection, &onFinished, &onPrimarySelection};
    static constexpr typename P::SourceListener kSourceListener = {&onSourceSend, &onCancelled};
    static constexpr typename P::OfferListener kOfferListener = {&onOfferType};

    WaylandConnection& m_c;
    typename P::Manager* m_manager;
    typename P::Device* m_device;
    typename P::Source* m_source = nullptr;
    typename P::Offer* m_selection = nullptr;
    std::map<typename P::Offer*, std::vector<std::string>> m_pending;
};

// Gives nullptr when the manager cannot be bound, which lets the caller try the other protocol. On
// success the Device owns the manager and destroys it last.
template <class P> std::unique_ptr<DataControlDevice> make(WaylandConnection& c) {
    auto* manager = static_cast<typename P::Manager*>(c.bind(P::manager(), P::kVersion));
    if (!manager) return nullptr;
    return std::make_unique<Device<P>>(c, manager);
}

} // namespace

std::unique_ptr<DataControlDevice> makeDataControlDevice(WaylandConnection& connection) {
    if (!connection.ok() || !connection.seat()) return nullptr;
    if (auto d = make<ExtProtocol>(connection)) return d;
    return make<WlrProtocol>(connection);
}

} // namespace snipvault::wayland
