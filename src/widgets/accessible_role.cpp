/*
 * Lets a widget report a chosen accessibility role. setAccessibleRole stores the role in a dynamic
 * property and, once per process, installs a factory that gives any widget carrying the property a
 * QAccessibleWidget with that role.
 */
#include "widgets/accessible_role.h"

#include <QAccessibleWidget>
#include <QVariant>
#include <QWidget>
#include <mutex>

namespace zl::widgets {

namespace {

constexpr const char* RoleProperty = "zlAccessibleRole";

QAccessibleInterface* interfaceWithRole(const QString&, QObject* object)
{
    const QVariant role = object->property(RoleProperty);
    // Returning nullptr lets Qt fall back to its other factories for objects without the property.
    if (!role.isValid() || !object->isWidgetType())
        return nullptr;
    return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Role(role.toInt()));
}

} // namespace

void setAccessibleRole(QWidget* widget, QAccessible::Role role)
{
    static std::once_flag installed;
    std::call_once(installed, [] { QAccessible::installFactory(interfaceWithRole); });
    widget->setProperty(RoleProperty, int(role));
}

} // namespace zl::widgets
