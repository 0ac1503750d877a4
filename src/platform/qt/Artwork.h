#pragma once

#include "ui/Control.h"

#include <QIcon>

#include <map>

namespace snipvault::qt {

// Our own pictures, drawn once at start: no image files and no image format plugins.
class Artwork {
  public:
    // An empty icon for Picture::None.
    const QIcon& icon(Picture p);

  private:
    static QPixmap draw(Picture p, int size);
    std::map<Picture, QIcon> m_icons;
};

} // namespace snipvault::qt
