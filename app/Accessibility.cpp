#include "Accessibility.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QGroupBox>

namespace modeshape::ui {

namespace {

constexpr const char* kHiddenProperty = "modeshapeAccessibleHidden";
constexpr const char* kNamedProperty = "modeshapeAccessibleNamed";

bool IsHidden(const QObject* object) { return object->property(kHiddenProperty).toBool(); }

// A combo box named by its accessible name (its label), valued by its current text, with its list as its
// child. The current text is its read-only text too: a screen reader that reads a combo box's text hears
// the chosen item after the name.
class NamedComboBox : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit NamedComboBox(QComboBox* box) : QAccessibleWidget(box, QAccessible::ComboBox), box_(box) {}

    void* interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    // The text: the current item's, whole.
    QString text(int start, int end) const override { return box_->currentText().mid(start, end - start); }
    int characterCount() const override { return static_cast<int>(box_->currentText().size()); }
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    void selection(int, int* start, int* end) const override { *start = *end = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int, int* start, int* end) const override {
        *start = 0;
        *end = characterCount();
        return {};
    }

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name)
            return box_->accessibleName();
        if (t == QAccessible::Value)
            return box_->currentText();
        return QAccessibleWidget::text(t);
    }
    int childCount() const override { return 1; }
    QAccessibleInterface* child(int index) const override {
        return index == 0 ? QAccessible::queryAccessibleInterface(box_->view()) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return child && child->object() == box_->view() ? 0 : -1;
    }
    QStringList actionNames() const override {
        return QStringList{showMenuAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& action) override {
        if (action == showMenuAction())
            box_->showPopup();
        else
            QAccessibleWidget::doAction(action);
    }

private:
    QComboBox* box_;
};

// A widget that reports nothing.
class SilentWidget : public QAccessibleWidget {
public:
    explicit SilentWidget(QWidget* widget) : QAccessibleWidget(widget, QAccessible::NoRole) {}
    QString text(QAccessible::Text) const override { return {}; }
    QAccessible::State state() const override {
        QAccessible::State s;
        s.invisible = true;
        return s;
    }
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
};

// A group box whose children are listed without the hidden ones.
class GroupWithoutHidden : public QAccessibleWidget {
public:
    explicit GroupWithoutHidden(QGroupBox* box) : QAccessibleWidget(box, QAccessible::Grouping), box_(box) {}

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name && box_->accessibleName().isEmpty())
            return box_->title();
        return QAccessibleWidget::text(t);
    }
    int childCount() const override { return static_cast<int>(Listed().size()); }
    QAccessibleInterface* child(int index) const override {
        const QList<QWidget*> listed = Listed();
        return index >= 0 && index < listed.size() ? QAccessible::queryAccessibleInterface(listed[index])
                                                   : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return child ? static_cast<int>(Listed().indexOf(qobject_cast<QWidget*>(child->object()))) : -1;
    }

private:
    QList<QWidget*> Listed() const {
        QList<QWidget*> listed;
        for (QObject* o : box_->children())
            if (auto* w = qobject_cast<QWidget*>(o); w && !w->isWindow() && !IsHidden(w))
                listed.push_back(w);
        return listed;
    }

    QGroupBox* box_;
};

QAccessibleInterface* Factory(const QString&, QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget)
        return nullptr;
    if (IsHidden(widget))
        return new SilentWidget(widget);
    if (auto* box = qobject_cast<QComboBox*>(widget); box && box->property(kNamedProperty).toBool())
        return new NamedComboBox(box);
    if (auto* box = qobject_cast<QGroupBox*>(widget)) {
        for (QObject* child : box->children())
            if (IsHidden(child))
                return new GroupWithoutHidden(box);
    }
    return nullptr;
}

void InstallFactory() {
    static const bool installed = [] {
        QAccessible::installFactory(&Factory);
        return true;
    }();
    (void)installed;
}

// Drops the interface made for `object` so far (a widget may be asked for one while it is built), so
// that the next request goes through Factory.
void Forget(QObject* object) {
    if (QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(object))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(iface));
}

} // namespace

void HideFromAccessibility(QWidget* widget) {
    InstallFactory();
    widget->setProperty(kHiddenProperty, true);
    Forget(widget);
    if (widget->parentWidget())
        Forget(widget->parentWidget());
}

void SetAccessibleName(QWidget* widget, const QString& name) {
    widget->setAccessibleName(name);
    if (auto* box = qobject_cast<QComboBox*>(widget)) {
        InstallFactory();
        widget->setProperty(kNamedProperty, true);
        Forget(widget);
        // A changed choice is announced as a changed value and a changed text.
        QObject::connect(box, &QComboBox::currentIndexChanged, box, [box] {
            QAccessibleValueChangeEvent value(box, box->currentText());
            QAccessible::updateAccessibility(&value);
            QAccessibleTextUpdateEvent text(box, 0, QString(), box->currentText());
            QAccessible::updateAccessibility(&text);
        });
    }
}

} // namespace modeshape::ui
