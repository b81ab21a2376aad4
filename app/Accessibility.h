// What assistive technology sees of the window.
#pragma once

class QString;
class QWidget;

namespace modeshape::ui {

// Keeps `widget` off the accessibility tree: its group box does not list it among its children, and its
// own interface, should anyone ask for it, has no role, no text and is invisible. For controls that only
// hold data, such as the hidden text box behind the file commands.
void HideFromAccessibility(QWidget* widget);

// Gives `widget` its accessible name. A combo box then reports that name too (Qt's own interface names
// a combo box after its current text on Linux and leaves the label to a relation); its value and its
// read-only text are the current text, and a change of the choice is announced.
void SetAccessibleName(QWidget* widget, const QString& name);

} // namespace modeshape::ui
