#pragma once
// The accessibility side of a painted surface: Qt asks the widget of a TPaintPanel for its
// interface, and gets one that reads the panel's access tree (AccessNode.h). Nodes are
// addressed by their path of child indices and looked up afresh on every question, so a
// new page never leaves the bus holding a node that is gone: the interfaces of the old
// tree are dropped when the panel says the tree changed.

class QWidget;

namespace qv {

class TPaintPanel;

// Installs the factory once; panels call it when they make their widget.
void InstallPanelAccessibility();
// The tree of `panel` changed: forget the node interfaces made for the old one and tell
// the bus the panel's children were replaced.
void PanelAccessTreeChanged(QWidget* widget);
// The node marked Focused in the tree took the focus.
void PanelAccessFocusChanged(QWidget* widget);

} // namespace qv
