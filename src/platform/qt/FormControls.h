#pragma once

#include "platform/qt/EditSupport.h"
#include "platform/qt/Twips.h"
#include "ui/Form.h"

#include <QRect>
#include <QSizeF>

#include <map>
#include <set>

class QLabel;
class QWidget;

namespace snipvault::qt {

class Artwork;

// The widgets of a form's controls, inside its client area: built from the model and kept in
// step with it. User actions go straight to the control's model. The widgets are made by build(),
// or when one is first asked for: until then the model's changes need no applying.
class FormControls {
  public:
    FormControls(Form& form, QWidget* client, const Twips& twips, Artwork& art,
                 EditClipboard clipboard);

    void build();
    bool built() const { return m_built; }

    // Applies a property of one of the form's controls; false when c is not one of them.
    bool apply(Control& c, Prop p);
    // The smallest client size that holds every control, with the form's left margin to spare.
    QSize extent() const;
    QSizeF extentTwips() const;
    // The control whose widget is w or holds it; nullptr for none of the form's.
    Control* controlOf(const QWidget* w);
    // The widget of one of the form's controls; nullptr for none.
    QWidget* widgetOf(const Control& c);
    // The model goes away: widgets stop talking to it.
    void detachModel();
    // The form is about to show: boxes whose text changed while it was hidden get it now.
    void showing();

  private:
    QWidget* make(Control& c);
    void orderTabs();
    QWidget* makeButton(CommandButton& b);
    void applyText(Control& c, QWidget* w);
    void showText(const TextBox& box, QWidget* w);
    void applyCaption(Control& c, QWidget* w);
    void applyPicture(Control& c, QWidget* w);
    void applyAccessibleName(const Control& c, QWidget* w);
    void fitLabel(const Control& c, QLabel* label);

    Form& m_form;
    QWidget* m_client;
    const Twips& m_twips;
    Artwork& m_art;
    EditClipboard m_clipboard;
    std::map<const Control*, QWidget*> m_widgets;
    // Boxes given a new text while the form was hidden: nobody sees a hidden box, and laying
    // out its text at every change of the recent list would be most of the watcher's work.
    std::set<Control*> m_staleText;
    bool m_alive = true;
    bool m_built = false;
};

} // namespace snipvault::qt
