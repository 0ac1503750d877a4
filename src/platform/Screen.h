#pragma once

namespace snipvault {

// The whole screen, in twips.
class Screen {
  public:
    virtual ~Screen() = default;
    virtual double screenWidth() = 0;
    virtual double screenHeight() = 0;
    virtual double twipsPerPixelX() = 0;
};

} // namespace snipvault
