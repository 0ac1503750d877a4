#pragma once

#include "ui/Controls.h"

#include <QListWidget>

namespace snipvault::qt {

// A list box: the model's rows, each with its note drawn at the right; the current row is the
// model's selection. Enter, Delete and Esc are left to the form, which decides what they do.
class RowList : public QListWidget {
  public:
    RowList(QWidget* parent, ListBox& box);

    // The model's rows and selection, shown without being reported back.
    void showRows();
    void showSelection();
    void detachModel() { m_box = nullptr; }

  protected:
    void keyPressEvent(QKeyEvent* e) override;

  private:
    ListBox* m_box;
    bool m_showing = false;
};

} // namespace snipvault::qt
