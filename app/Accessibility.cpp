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

// A combo box named by its accessible name, valued by its current text, with its list as its child.
class NamedComboBox : public QAccessibleWidget {
public:
    explicit NamedComboBox(QComboBox* box) : QAccessibleWidget(box, QAccessible::ComboBox), box_(box) {}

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
    if (qobject_cast<QComboBox*>(widget)) {
        InstallFactory();
        widget->setProperty(kNamedProperty, true);
        Forget(widget);
    }
}

} // namespace modeshape::ui
