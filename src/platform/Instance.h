#pragma once

namespace snipvault {

class Instance {
  public:
    virtual ~Instance() = default;
    // Another instance of this program is already running for this user.
    virtual bool PrevInstance() = 0;
};

} // namespace snipvault
