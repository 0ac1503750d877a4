#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace snipvault::wayland {

class WaylandConnection;

// The clipboard of the first seat through a data-control protocol: what its owner offers, a
// request for one of its types, and our own offer. The ext and wlr protocols have the same shape;
// one implementation serves both. Events arrive whenever the connection is caught up.
class DataControlDevice {
  public:
    virtual ~DataControlDevice() = default;

    // "ext-data-control" or "wlr-data-control", for the start-up line.
    virtual const char* protocolName() const = 0;
    // The compositor ended the device (its seat went away); nothing works any more.
    bool finished() const { return m_finished; }
    // The types the clipboard's owner offers, as it listed them; empty for an empty clipboard.
    const std::vector<std::string>& offeredTypes() const { return m_types; }
    // Counts the clipboard's changes, ours included.
    std::uint64_t generation() const { return m_generation; }
    // Whether our own offer is the clipboard.
    bool owns() const { return m_owned; }

    // Asks the owner to write its data of that type into fd; the caller keeps and closes fd.
    virtual bool receive(const std::string& type, int fd) = 0;
    // Makes an offer of these types the clipboard; requests for it reach onSend.
    virtual bool offer(const std::vector<std::string>& types) = 0;
    // Leaves the clipboard empty.
    virtual bool clear() = 0;

    // A request for our offer: the data of that type goes into fd, which the callee now owns.
    std::function<void(const std::string& type, int fd)> onSend;
    // After each change of generation, from whatever caught the connection up.
    std::function<void()> onChange;

  protected:
    bool m_finished = false;
    bool m_owned = false;
    std::vector<std::string> m_types;
    std::uint64_t m_generation = 0;
};

// The device over the better protocol the compositor offers (ext first); nullptr when it offers
// neither or has no seat.
std::unique_ptr<DataControlDevice> makeDataControlDevice(WaylandConnection& connection);

} // namespace snipvault::wayland
