#pragma once

#include "ui/Control.h"

#include <QIcon>

#include <map>

namespace snipvault::qt {

// Our own pictures, drawn once at start, in the shapes art/make_icons.py draws for both systems;
// the application icon is that script's own PNG frames, built into the program.
class Artwork {
  public:
    // An empty icon for Picture::None.
    const QIcon& icon(Picture p);

  private:
    static QPixmap draw(Picture p, int size);
    std::map<Picture, QIcon> m_icons;
};

} // namespace snipvault::qt
