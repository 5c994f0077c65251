/*
 * Reads a control's accessibility tree through the toolkit's accessibility interfaces. RootOf
 * switches accessibility on and fetches the interface of the control's widget. From that root,
 * Walk renders the tree as indented text, Find searches it for a named object that has actions,
 * and AccessibleText reads its text interface. Every public function starts from RootOf, so a
 * control without a widget yields an empty dump, empty text or false.
 */
#include "platform/AccessDump.h"

#include "platform/Control.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QWidget>

namespace qv {
namespace {

// Each role gets a short lowercase word for the dump, and any role not listed prints as "object".
const char* RoleName(QAccessible::Role role) {
    switch (role) {
    case QAccessible::Document:
        return "document";
    case QAccessible::Heading:
        return "heading";
    case QAccessible::Paragraph:
        return "paragraph";
    case QAccessible::Link:
        return "link";
    case QAccessible::Graphic:
        return "picture";
    case QAccessible::Table:
        return "table";
    case QAccessible::Row:
        return "row";
    case QAccessible::Cell:
        return "cell";
    case QAccessible::List:
        return "list";
    case QAccessible::ListItem:
        return "listitem";
    case QAccessible::Button:
        return "button";
    case QAccessible::EditableText:
        return "edit";
    case QAccessible::CheckBox:
        return "checkbox";
    case QAccessible::RadioButton:
        return "radio";
    case QAccessible::ComboBox:
        return "combobox";
    case QAccessible::Separator:
        return "separator";
    case QAccessible::ScrollBar:
        return "scrollbar";
    case QAccessible::Tree:
        return "tree";
    default:
        return "object";
    }
}

QAccessibleInterface* RootOf(const TControl& control) {
    QWidget* widget = control.Handle();
    if (widget == nullptr) {
        return nullptr;
    }
    QAccessible::setActive(true);
    return QAccessible::queryAccessibleInterface(widget);
}

void Walk(QAccessibleInterface* node, int depth, int maxDepth, std::string& out) {
    // An invalid node or one deeper than maxDepth ends its branch, so with maxDepth 0 only the
    // root's line is written.
    if (node == nullptr || !node->isValid() || depth > maxDepth) {
        return;
    }
    // Two spaces are written per level, so a node at depth 3 starts with six spaces.
    out.append(static_cast<std::size_t>(depth) * 2, ' ');
    out += RoleName(node->role());
    const QString name = node->text(QAccessible::Name);
    if (!name.isEmpty()) {
        out += " \"" + name.toStdString() + "\"";
    }
    const QString value = node->text(QAccessible::Value);
    if (!value.isEmpty()) {
        out += " value=" + value.toStdString();
    }
    if (node->state().focused) {
        out += " focused";
    }
    // Each action name becomes its own action= field, in the order the action interface lists
    // them.
    if (QAccessibleActionInterface* actions = node->actionInterface()) {
        for (const QString& a : actions->actionNames()) {
            out += " action=" + a.toStdString();
        }
    }
    out += "\n";
    for (int i = 0; i < node->childCount(); ++i) {
        Walk(node->child(i), depth + 1, maxDepth, out);
    }
}

QAccessibleInterface* Find(QAccessibleInterface* node, const QString& name, int depth) {
    // Depth is capped at 64 whatever DumpAccessible's maxDepth is. The search is depth-first, so
    // the first match in pre-order wins, and a node with the right name but no action interface is
    // passed over while its children are still searched.
    if (node == nullptr || !node->isValid() || depth > 64) {
        return nullptr;
    }
    if (node->text(QAccessible::Name) == name && node->actionInterface() != nullptr) {
        return node;
    }
    for (int i = 0; i < node->childCount(); ++i) {
        if (QAccessibleInterface* found = Find(node->child(i), name, depth + 1)) {
            return found;
        }
    }
    return nullptr;
}

} // namespace

std::string DumpAccessible(const TControl& control, int maxDepth) {
    std::string out;
    Walk(RootOf(control), 0, maxDepth, out);
    return out;
}

std::string AccessibleText(const TControl& control) {
    QAccessibleInterface* root = RootOf(control);
    QAccessibleTextInterface* text = root != nullptr ? root->textInterface() : nullptr;
    // Reads from character 0 to characterCount, which is the whole text. A root without a text
    // interface gives an empty string.
    return text != nullptr ? text->text(0, text->characterCount()).toStdString() : std::string();
}

bool PressAccessible(const TControl& control, const std::string& name) {
    QAccessibleInterface* node = Find(RootOf(control), QString::fromStdString(name), 0);
    if (node == nullptr) {
        return false;
    }
    // Find only returns nodes whose action interface is non-null, so this call has an interface to
    // use.
    node->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    return true;
}

} // namespace qv
